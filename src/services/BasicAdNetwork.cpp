#include "services/BasicAdNetwork.h"

#include "engine/FieldCodecs.h"

void BasicAdNetwork::describe(qe::TypeBuilder<BasicAdNetwork>& t) {
    t.field("configuration", &BasicAdNetwork::configuration);
}
