// veldan-render: hidden images from the command line, on the same core as veldan.
#include <cstdio>
#include <exception>

#include "image/image_rows.h"
#include "pc/fatal_signals.h"
#include "render/command_line.h"
#include "render/options.h"
#include "render/render_run.h"
#include "render/reveal_run.h"
#include "render/standard_streams.h"
#include "render/video_run.h"
#include "render/view_run.h"

int main(int argc, char** argv) {
  const veldan::ClosedStreams closed = veldan::OpenClosedStreams();
  // Every end a signal brings removes the files being made; a closed pipe or a
  // file-size limit is an error of the write, not the end.
  veldan::InstallFatalSignals(true);
  veldan::Options o;
  if (const auto end = veldan::ParseCommandLine(argc, argv, o)) return *end;
  try {
    if (!o.reveal.empty()) return veldan::RunReveal(o, closed);
    // A view of a depth video is made frame by frame with the video's stereograms.
    return o.View() && !veldan::IsVideoRun(o) ? veldan::RunView(o, closed) : veldan::Run(o, closed);
  } catch (const veldan::UsageError& e) {
    std::fprintf(stderr, "veldan-render: %s\n%s\n", e.what(), veldan::kHint);
    return veldan::kExitUsage;
  } catch (const veldan::ImageError& e) {
    veldan::Report(e.what());
    return veldan::kExitFailed;
  } catch (const std::exception& e) {
    veldan::Report(e.what());
    return veldan::kExitFailed;
  }
}
