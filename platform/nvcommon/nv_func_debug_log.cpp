/*
 * Writes an "enter" line when constructed and a "leave" line when destroyed, so early returns are
 * logged too.
 */
#include "nvcommon/nv_func_debug_log.h"

#include <utility>

#include "nvcommon/qlm_function.h"

CNVFuncDebugLog::CNVFuncDebugLog(std::wstring text, int level)
    : text_(std::move(text)), level_(level) {
  QLMFunction::WriteLog(level_, text_ + L" enter");
}

CNVFuncDebugLog::~CNVFuncDebugLog() { QLMFunction::WriteLog(level_, text_ + L" leave"); }
