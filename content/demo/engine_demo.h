#pragma once

#include <map>
#include <string>

namespace content {

/// "EngineDemo" and "EngineDemoSecond": objects, a timed sequence and an asynchronous load.
void RegisterEngineDemo();
void FillEngineDemoReport(std::map<std::string, double>& values);

}  // namespace content
