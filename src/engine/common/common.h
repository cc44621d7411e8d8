// Umbrella of the engine's shared part: error codes, the I/O seam, settings/modes/slots, code page.
#pragma once

#include "engine/common/datei.h"
#include "engine/common/engine.h"
#include "engine/common/fehler.h"
#include "engine/common/zeichensatz.h"
