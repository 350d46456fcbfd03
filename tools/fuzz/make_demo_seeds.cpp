// vantorel-demo-fuzz-seeds DIR: writes the seeds of the demo fuzz corpus
// with the project's demo writer: in the first format version an empty
// walk, a short walk with every kind of message, and one with an unusual
// start; in the second a walk with other keys and sensitivity and pads, and
// one that starts in the desktop mode and takes new sizes; in the third a
// walk with pad presses, some with the state unchanged, and one with a start
// level, a level put in place during the walk and a field of view of its own.
#include <cstdio>
#include <string>

#include "lib/demo/demo_writer.h"
#include "lib/platform/i_window.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
    return 2;
  }
  const std::string dir = argv[1];
  bool ok = true;
  demo::DemoStart first;
  first.version = 1;
  {
    demo::DemoWriter writer;
    ok = writer.open((dir + "/empty.demo").c_str(), first) && writer.close() && ok;
  }
  {
    demo::DemoWriter writer;
    const demo::DemoMessage messages[] = {
        {platform::WM_ACTIVATE, platform::WA_ACTIVE, 0}, {platform::WM_KEYDOWN, 38, 1},
        {platform::WM_KEYUP, 38, 0xC0000001u},           {platform::WM_SYSKEYDOWN, 115, 0x20000001u},
        {platform::WM_SYSKEYUP, 18, 0xE0000001u},        {platform::WM_KEYDOWN, 27, 1},
    };
    ok = writer.open((dir + "/walk.demo").c_str(), first) && ok;
    for (int i = 0; i < 6; ++i) ok = writer.addFrame(16'000'000 + i, i * 3 - 7, &messages[i], 1) && ok;
    ok = writer.addFrame(0, 0, messages, 6) && writer.close() && ok;
  }
  {
    demo::DemoWriter writer;
    demo::DemoStart start = first;
    start.width = 1280;
    start.height = 960;
    start.bilinearMode = 3;
    start.flipMode = true;
    ok = writer.open((dir + "/start.demo").c_str(), start) && writer.addFrame(1, 0, nullptr, 0) && writer.close() && ok;
  }
  {
    demo::DemoWriter writer;
    demo::DemoStart start;
    start.version = 2;
    start.mouseSensitivity = 2500;
    start.padDeadZone = 150;
    start.keys[0] = 'W';
    start.keys[13] = 'O';
    const demo::DemoMessage key{platform::WM_KEYDOWN, 'W', 1};
    platform::GamepadState pad;
    ok = writer.open((dir + "/pads.demo").c_str(), start) && ok;
    for (int i = 0; i < 6; ++i) {
      pad.axes[i] = static_cast<int16_t>(i < platform::kPadTriggerLeft ? -32768 + i : 32767);  // triggers: pulled
      pad.buttons = static_cast<uint16_t>(1u << (i * 2));
      ok = writer.addFrame(16'000'000, i - 3, i == 2 ? &key : nullptr, i == 2 ? 1 : 0, pad) && ok;
      ok = writer.addFrame(16'000'000, 0, nullptr, 0, pad) && ok;  // unchanged: no pad record
    }
    ok = writer.addFrame(0, 0, nullptr, 0, platform::GamepadState{}) && writer.close() && ok;
  }
  {
    demo::DemoWriter writer;
    demo::DemoStart start;
    start.version = 2;
    start.desktopMode = true;
    start.width = 1920;
    start.height = 1080;
    const demo::DemoMessage keys[] = {{platform::WM_KEYDOWN, 113, 1}, {platform::WM_KEYDOWN, 116, 1}};
    platform::GamepadState pad;
    pad.axes[platform::kPadLeftY] = -32768;
    ok = writer.open((dir + "/desktop.demo").c_str(), start) && ok;
    ok = writer.addFrame(16'000'000, 1, nullptr, 0, {}, {1000, 700}) && ok;
    ok = writer.addFrame(16'000'000, 0, &keys[0], 1, pad, {1000, 700}) && ok;  // unchanged: no size record
    ok = writer.addFrame(16'000'000, -1, &keys[1], 1, pad, {16, 16384}) && ok;
    ok = writer.addFrame(0, 0, nullptr, 0, {}, {1920, 1080}) && writer.close() && ok;
  }
  {
    demo::DemoWriter writer;
    demo::DemoStart start;
    start.version = 3;
    platform::GamepadState pad;
    ok = writer.open((dir + "/presses.demo").c_str(), start) && ok;
    pad.buttons = 1u << platform::kPadStart;
    pad.pressed = 1u << platform::kPadStart;
    ok = writer.addFrame(16'000'000, 0, nullptr, 0, pad) && ok;  // pressed and held
    pad.pressed = 0;
    ok = writer.addFrame(16'000'000, 0, nullptr, 0, pad) && ok;  // held: no record
    pad.pressed = 1u << platform::kPadBack | 1u << platform::kPadA;
    ok = writer.addFrame(16'000'000, 0, nullptr, 0, pad, {}) && ok;  // tapped: a press record alone
    pad = platform::GamepadState{};
    pad.pressed = 1u << platform::kPadStart;
    ok = writer.addFrame(0, 0, nullptr, 0, pad) && writer.close() && ok;  // let go, and tapped again
  }
  {
    // Version 3: a start level, a level put in place at a frame (as a save
    // keeping the camera), and a field of view of its own.
    demo::DemoWriter writer;
    demo::DemoStart start;
    start.fov = 90.0f;
    demo::DemoLevel level;
    level.text = "vantorel-level 1\nstart = 1.5 1.5 0\ngrid\n111\n1.1\n111\n";
    level.textures = {{'1', "bricks_regular.bmp", 256, 256}, {0, "ground.bmp", 256, 256}};
    demo::DemoLevel saved = level;
    saved.keepCamera = true;
    saved.text = "vantorel-level 1\nstart = 1.5 1.5 0\ngrid\n1111\n1..1\n1111\n";
    saved.textures[0].width = 0;  // not loaded when recorded
    saved.textures[0].height = 0;
    const demo::DemoMessage key{platform::WM_KEYDOWN, 38, 1};
    ok = writer.open((dir + "/levels.demo").c_str(), start, &level) && ok;
    ok = writer.addFrame(16'000'000, 2, &key, 1) && ok;
    ok = writer.addFrame(16'000'000, 0, &key, 1, {}, {}, &saved) && ok;
    ok = writer.addFrame(0, 0, nullptr, 0) && writer.close() && ok;
  }
  return ok ? 0 : 1;
}
