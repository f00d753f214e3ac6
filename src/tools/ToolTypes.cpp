#include "tools/ToolTypes.h"

#include "engine/FieldCodecs.h"
#include "tools/Chalk.h"
#include "tools/Cleaner.h"
#include "tools/Iron.h"
#include "tools/Scissors.h"
#include "tools/SetRenderQueue.h"
#include "tools/ToolController.h"

void registerToolTypes(qe::TypeRegistry& r) {
    r.add<ToolController>("ToolController");
    r.add<Chalk>("Chalk");
    r.add<Scissors>("Scissors");
    r.add<Cleaner>("Cleaner");
    r.add<Iron>("Iron");
    r.add<SetRenderQueue>("SetRenderQueue");
}
