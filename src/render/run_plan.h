#pragma once
// What a run will read and make, planned from the command line before any work: the
// jobs, their outputs' formats, and the files they touch, checked against each other.
#include <optional>
#include <string>
#include <vector>

#include "image/image_format.h"
#include "render/options.h"
#include "render/output_clash.h"
#include "render/render_job.h"
#include "render/standard_streams.h"

namespace veldan {

// The still format written for an extension or a --format name, nullptr for none.
const ImageFormat* FormatNamed(const std::string& name);

// What the depth maps come from: files, or one map drawn by --shape or --message.
void CheckSources(const Options& o);

// One job per output: -o's, -O's (one per depth map, named after it), or the frames of
// --animate's one GIF.
std::vector<RenderJob> PlanJobs(const Options& o);

// The files a run reads, and those it makes in the order it makes them.
std::vector<RunFile> RunInputs(const Options& o);
std::vector<RunFile> RunOutputs(const Options& o, const std::vector<RenderJob>& jobs);

// Before any work: no output over an input or over another output (a UsageError);
// what a "-" of a standard stream that was closed cannot do, when one is asked.
std::optional<std::string> CheckFiles(const std::vector<RunFile>& inputs,
                                      const std::vector<RunFile>& outputs,
                                      const ClosedStreams& closed);

}  // namespace veldan
