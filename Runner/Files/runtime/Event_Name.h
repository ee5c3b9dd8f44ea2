#pragma once

#include <string>

class CObjectList;

// The texts that name events in error reports and the debug window.
std::string EventName(const CObjectList &objects, int kind, int number);
std::string KeyName(int key);
std::string MouseButtonName(int number);
std::string OtherEventName(int number);
