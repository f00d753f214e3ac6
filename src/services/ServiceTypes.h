#pragma once
// The services' component types (analytics, ads, screenshot and sharing) and their static state.
namespace qe {
class TypeRegistry;
}

void registerServiceTypes(qe::TypeRegistry& registry);
// Back to a new process's state: registered facades, instances, counts.
void resetServiceStatics();
