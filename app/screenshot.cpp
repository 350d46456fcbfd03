// The screenshot writer: the copy on the frame's thread, the rest on its own.
#include "app/screenshot.h"

#include <cstdio>
#include <cstring>

#include "app/notices.h"
#include "lib/display/pixel_format.h"
#include "lib/display/surface.h"
#include "lib/platform/i_file_write.h"
#include "lib/platform/i_picture_files.h"

// Saves pictures of the walk without holding up the frame: take copies the pixels into a job and
// queues it, and run, on the worker thread, takes the jobs out in order and hands each to write.
// The mutex guards the queue, the busy and stopping flags and the printed lines. The wake
// condition tells the worker of a new job or of the end, and idle tells finish that nothing is
// left. At destruction stopping is set under the mutex, and run returns only once the queue is
// empty, so the join waits for the last picture.
ScreenshotWriter::~ScreenshotWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex);
    stopping = true;
  }
  wake.notify_all();
  if (worker.joinable()) worker.join();
}

bool ScreenshotWriter::take(KRVSurface& surface) {
  size_t queued;
  {
    std::lock_guard<std::mutex> lock(mutex);
    queued = waiting.size();
  }
  // The lock is already released here because say takes the same mutex. The picture being written
  // has left the queue, so it does not count towards the limit.
  if (queued >= kMaxWaiting) {
    say("screenshot not taken: " + std::to_string(queued) + " pictures are still being written");
    return false;
  }
  Job job;
  // The surface's lock is tried last, so a refusal here leaves nothing to unlock.
  if (surface.pixelFormat == nullptr || surface.pixelFormat->bitsPerPixel != 32 || !surface.lock()) {
    say("screenshot not taken: the frame cannot be read");
    return false;
  }
  job.width = surface.width;
  job.height = surface.height;
  job.format = surface.pixelFormat->ddpf;
  job.pixels.resize(static_cast<size_t>(surface.width) * static_cast<size_t>(surface.height));
  for (int y = 0; y < surface.height; ++y) {
    // The source steps by pitch and the copy by width, which drops any padding at a row's end; a
    // row of 640 pixels copies 2560 bytes.
    std::memcpy(&job.pixels[static_cast<size_t>(y) * surface.width],
                surface.pixels + static_cast<size_t>(y) * surface.pitch, static_cast<size_t>(surface.width) * 4);
  }
  surface.unlock();
  job.stamp = platform::localTimeStamp();
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // A page built without threads cannot start the writer: the picture is
  // written here, before the frame goes on.
  write(job);
  return true;
#endif

  std::lock_guard<std::mutex> lock(mutex);
  waiting.push_back(std::move(job));
  if (!worker.joinable()) worker = std::thread(&ScreenshotWriter::run, this);
  wake.notify_one();
  return true;
}

void ScreenshotWriter::finish() {
  std::unique_lock<std::mutex> lock(mutex);
  // An empty queue is not enough: run removes a job before writing it, so busy covers the last
  // picture.
  idle.wait(lock, [this] { return waiting.empty() && !busy; });
}

std::vector<std::string> ScreenshotWriter::lines() {
  std::lock_guard<std::mutex> lock(mutex);
  return printed;
}

void ScreenshotWriter::run() {
  std::unique_lock<std::mutex> lock(mutex);
  for (;;) {
    wake.wait(lock, [this] { return stopping || !waiting.empty(); });
    if (waiting.empty()) return;  // stopping, and nothing left to write
    Job job = std::move(waiting.front());
    waiting.pop_front();
    busy = true;
    lock.unlock();
    // Written with the mutex released, so take can queue meanwhile and say can lock it.
    write(job);
    lock.lock();
    busy = false;
    if (waiting.empty()) idle.notify_all();
  }
}

void ScreenshotWriter::write(const Job& job) {
  KRVPixelFormat format;
  if (!format.set(job.format)) {
    say("screenshot not saved: the frame's pixel format is not known");
    return;
  }
  std::vector<uint8_t> rgb(job.pixels.size() * 3);
  for (size_t i = 0; i < job.pixels.size(); ++i) {
    rgb[3 * i] = static_cast<uint8_t>(format.expandRed(job.pixels[i]));
    rgb[3 * i + 1] = static_cast<uint8_t>(format.expandGreen(job.pixels[i]));
    rgb[3 * i + 2] = static_cast<uint8_t>(format.expandBlue(job.pixels[i]));
  }
  std::vector<uint8_t> file;
  if (!platform::encodePngRgb(job.width, job.height, rgb.data(), rgb.size(), file)) {
    say("screenshot not saved: the picture cannot be encoded");
    return;
  }
  const std::string pictures = platform::picturesFolder();
  if (pictures.empty()) {
    say("screenshot not saved: no pictures folder (HOME is not set)");
    return;
  }
  const std::string folder = pictures + "/Vantorel";
  std::string problem;
  std::string path;
  if (!platform::makeFolders(folder, 0755, problem) ||
      !platform::saveNewFile(folder, "vantorel-" + job.stamp, ".png", file, path, problem)) {
    say("screenshot not saved: " + problem);
    return;
  }
  say("screenshot saved to " + path);
}

void ScreenshotWriter::say(const std::string& line) {
  notices().say(line);
  std::lock_guard<std::mutex> lock(mutex);
  printed.push_back(line);
}
