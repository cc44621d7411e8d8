// The storage engine `dbf_engine`: dBASE III compatible tables (.DBF), B-tree indexes (.NDX) and
// memo files (.DBT). Include this one header above the engine.
#pragma once

#include "engine/common/common.h"
#include "engine/dbf/datum.h"
#include "engine/dbf/dbf.h"
#if __has_include("engine/ndx/ndx.h")
#include "engine/ndx/ndx.h"
#endif
#if __has_include("engine/dbt/dbt.h")
#include "engine/dbt/dbt.h"
#endif
#if __has_include("engine/common/pruefung.h")
#include "engine/common/pruefung.h"
#endif
