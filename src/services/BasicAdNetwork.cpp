#include "services/BasicAdNetwork.h"
