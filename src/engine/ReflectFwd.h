#pragma once
// What a component's header needs in order to say that it describes itself to layouts:
//
//     static void describe(qe::TypeBuilder<MainMenuPanel>& t);
//
// The builder itself (engine/Reflect.h) is needed only where describe() is written.
namespace qe {
template <class T>
class TypeBuilder;
// Names of enumeration values for layouts: specialise EnumNames<E> with a `values` table.
template <class E>
struct EnumNames;
}  // namespace qe
