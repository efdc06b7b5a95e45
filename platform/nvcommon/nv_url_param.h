// A URL query ("a=1&authcode=x%20y") by name. Percent escapes and '+' are
// decoded; the first occurrence of a name wins. The query may carry a
// secret (the launch parameter's visit code): every copy is wiped at the end.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

class CNVUrlParam {
 public:
  explicit CNVUrlParam(std::string_view query);
  ~CNVUrlParam();
  CNVUrlParam(const CNVUrlParam&) = delete;
  CNVUrlParam& operator=(const CNVUrlParam&) = delete;
  // Empty when absent.
  std::string GetValue(std::string_view name) const;

 private:
  std::vector<std::pair<std::string, std::string>> pairs_;
};
