#pragma once
// What a component's header needs in order to say that it describes itself to layouts:
//
//     static void describe(qe::TypeBuilder<MainMenuPanel>& t);
//
// The body of describe() is written in the registration file of the component's folder
// (MainMenuPanel's in screens/menu/MenuScreenTypes.cpp, TouchArea's in engine/EngineTypes.cpp): one
// file per folder says what its layouts may name, and only those files need the builder itself
// (engine/Reflect.h) and the field codecs (engine/FieldCodecs.h).
namespace qe {
template <class T>
class TypeBuilder;
// Names of enumeration values for layouts: specialise EnumNames<E> with a `values` table.
template <class E>
struct EnumNames;
}  // namespace qe
