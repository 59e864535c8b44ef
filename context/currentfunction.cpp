#include "context/tracker.h"

namespace {

std::string currentFunctionName = "CAD版本转换";

} // namespace

void setCurrentFunction(const std::string& name)
{
    currentFunctionName = name;
}

std::string currentFunction()
{
    return currentFunctionName;
}
