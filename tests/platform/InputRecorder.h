/*
 * Turns input callbacks into text, so that a test can compare a whole sequence of events with one
 * vector.
 */
#pragma once

#include <string>
#include <vector>

#include "platform/Platform_Input.h"

// An input sink that writes down each call, one short line each, in order.
class InputRecorder : public IInputSink {
 public:
  // Entries pile up for the recorder's whole life, so later counts include earlier events.
  std::vector<std::string> Calls;

  void KeyDown(int key) override { Calls.push_back("down " + std::to_string(key)); }
  void KeyUp(int key) override { Calls.push_back("up " + std::to_string(key)); }
  // The byte is written as its number: 'a' gives "char 97".
  void KeyPress(uint8_t c) override { Calls.push_back("char " + std::to_string(c)); }
  void MouseMove(int x, int y) override {
    Calls.push_back("move " + std::to_string(x) + " " + std::to_string(y));
  }
  void MouseDown(MouseButton b) override { Calls.push_back("press " + std::to_string(int(b))); }
  void MouseUp(MouseButton b) override { Calls.push_back("release " + std::to_string(int(b))); }
  void CloseRequest() override { Calls.push_back("close"); }
};
