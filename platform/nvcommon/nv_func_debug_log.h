// A scope guard that logs the entry and the exit of a handler.
#pragma once

#include <string>

class CNVFuncDebugLog {
 public:
  CNVFuncDebugLog(std::wstring text, int level);
  ~CNVFuncDebugLog();
  CNVFuncDebugLog(const CNVFuncDebugLog&) = delete;
  CNVFuncDebugLog& operator=(const CNVFuncDebugLog&) = delete;

 private:
  std::wstring text_;
  int level_;
};
