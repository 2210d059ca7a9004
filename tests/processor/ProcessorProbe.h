// The tests' view of the processor's engine: read or set between blocks, on the test's thread,
// while no block runs.
#pragma once

#include "plugin/KalvexProcessor.h"

struct ProcessorProbe
{
    static Engine700& engine(KalvexProcessor& processor) { return processor.engine; }
};
