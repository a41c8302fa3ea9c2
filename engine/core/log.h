#pragma once
// Log lines tagged with their module: "glint[scene]: message". Errors and warnings go to
// stderr; info lines only when verbose logging is on.
#include <string_view>

namespace glint {

void LogInfo(std::string_view module, std::string_view message);
void LogWarning(std::string_view module, std::string_view message);
void LogError(std::string_view module, std::string_view message);
void SetVerboseLogging(bool on);

}  // namespace glint
