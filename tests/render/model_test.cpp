// veldan-render with a 3D model as the depth map: the turntable's frames are the
// still pictures at their turns; a hostile model of any format is refused with its
// name and fault and leaves nothing; the view's options go with a model only.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/mesh/mesh_depth.h"
#include "image/byte_source.h"
#include "image/mesh_readers.h"
#include "render/render_run.h"
#include "support/shell.h"
#include "support/test_meshes.h"
#include "support/veldan_run.h"

namespace veldan::test {
namespace {

// The braces let literals and std::string mix, as each part becomes a std::string before the loop.
std::string Cat(std::initializer_list<std::string> parts) {
  std::string all;
  for (const std::string& p : parts) all += p;
  return all;
}

// The [k] after the file name picks one image of the GIF, counted from 0, and ppm:- sends it to
// standard output, which RunShell leaves in out.
Ppm Frame(const std::filesystem::path& file, int k) {
  std::string out;
  RunShell(Cat({"convert '", file.string(), "[", std::to_string(k), "]' ppm:- 2>/dev/null"}), out);
  return ReadPpm(out);
}

bool HaveMagick() {
  return std::system("command -v identify convert >/dev/null") == 0;
}

TEST(Model, TurntableFramesAreTheStillsAtTheirTurns) {
  // identify counts the frames and convert takes them out, so without them the test is skipped and
  // does not fail.
  if (!HaveMagick()) GTEST_SKIP() << "ImageMagick is not installed";
  TempDir dir;
  // A box longer than it is deep, so that every turn looks different.
  TestMesh box = Cube();
  for (auto& v : box.vertices) v[0] *= 2;
  WriteFile(dir / "box.stl", BinaryStl(box));
  const std::vector<std::string> common = {"box.stl", "--size", "160x100", "-p",
                                           "random",  "--seed", "7",       "-q"};
  std::vector<std::string> args = common;
  // Six frames share a full turn, 60 degrees each, on top of the fixed tilt of 20. Frame 2 should
  // therefore equal the still made with --rotate 20,120,0.
  args.insert(args.end(), {"--animate", "--turntable", "6", "--rotate", "20,0,0", "-o", "t.gif"});
  const RenderRun run = RunRender(dir.path(), args);
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  std::string frames;
  // identify prints a line for each frame, so the line count is the frame count; std::stoi skips
  // the blanks some versions of wc put before it.
  RunShell(Cat({"identify '", (dir / "t.gif").string(), "' 2>/dev/null | wc -l"}), frames);
  EXPECT_EQ(std::stoi(frames), 6);
  std::vector<std::string> seen;
  for (int k = 0; k < 6; ++k) {
    std::vector<std::string> still = common;
    const std::string name = Cat({"s", std::to_string(k), ".ppm"});
    // The stills ask for --fit sphere by name and the turntable run does not, so a match also
    // shows that the turntable fits its model that way unasked.
    still.insert(still.end(), {"--fit", "sphere", "--rotate",
                               Cat({"20,", std::to_string(60 * k), ",0"}), "-o", name});
    const RenderRun one = RunRender(dir.path(), still);
    ASSERT_EQ(one.exitStatus, 0) << one.stderrText;
    const Ppm frame = Frame(dir / "t.gif", k);
    EXPECT_EQ(frame.width, 160);
    // Compared inside EXPECT_TRUE so that a failure does not print two strings of 160 * 100 * 3 =
    // 48,000 bytes. Equality to the byte also needs the GIF to keep the still's colours exactly.
    EXPECT_TRUE(frame.rgb == ReadPpm(ReadFile(dir / name)).rgb) << "frame " << k;
    seen.push_back(frame.rgb);
  }
  // The modulo sets frame 5 against frame 0 as well, so a last frame that completes the turn and
  // repeats the first would fail.
  for (int k = 0; k < 6; ++k) EXPECT_FALSE(seen[k] == seen[(k + 1) % 6]) << "frame " << k;
}

// The model's depth map as veldan-render keeps it is the z-buffer's for the view the
// options give, and the hidden image is the one made without keeping it.
TEST(Model, KeptDepthIsTheViewTheOptionsAskFor) {
  TempDir dir;
  const std::string obj = Obj(Cube());
  WriteFile(dir / "cube.obj", obj);
  // These options are repeated by hand in the MeshView below; a change to one needs the same
  // change in the other.
  const std::vector<std::string> view = {
      "cube.obj", "--rotate",     "25,40,0", "--camera", "perspective", "--fov",  "60", "--size",
      "120x90",   "--oversample", "2",       "-p",       "random",      "--seed", "3",  "-q"};
  std::vector<std::string> keep = view;
  keep.insert(keep.end(), {"--save-depth", "d.pgm", "-o", "kept.ppm"});
  const RenderRun run = RunRender(dir.path(), keep);
  ASSERT_EQ(run.exitStatus, 0) << run.stderrText;
  std::vector<std::string> plain = view;
  plain.insert(plain.end(), {"-o", "plain.ppm"});
  ASSERT_EQ(RunRender(dir.path(), plain).exitStatus, 0);
  // The seed is fixed, so saving the depth map must not alter a single byte of the picture.
  EXPECT_TRUE(ReadFile(dir / "kept.ppm") == ReadFile(dir / "plain.ppm"));

  // The third angle of 25,40,0 and the remaining fields are left at MeshView's defaults, which the
  // program must therefore share for options not given.
  MeshView want;
  want.width = 120;
  want.height = 90;
  want.rotate[0] = 25;
  want.rotate[1] = 40;
  want.perspective = true;
  want.fov = 60;
  want.oversample = 2;
  // The source is given a pointer into obj, which stays alive and unchanged until the mesh is
  // read.
  std::unique_ptr<ByteSource> source =
      MemorySource({reinterpret_cast<const std::uint8_t*>(obj.data()), obj.size()});
  const std::vector<std::uint8_t> depth = MeshDepth(ReadObj(*source), want);
  const std::string pgm = ReadFile(dir / "d.pgm");
  // Stops the test here when the file is too short, as the unsigned subtraction below would wrap
  // round.
  ASSERT_GE(pgm.size(), depth.size());
  // The pixels are taken from the end of the file, so the comparison does not depend on the length
  // of the header.
  EXPECT_TRUE(pgm.substr(pgm.size() - depth.size()) == std::string(depth.begin(), depth.end()));
  EXPECT_EQ(pgm.substr(0, 13), "P5\n120 90\n255");
}

TEST(Model, HostileModelsAreRefusedByNameAndLeaveNothing) {
  TempDir dir;
  // A binary STL has 84 bytes before its triangles and 50 for each, so 12 need 84 + 600 = 684. Cut
  // at 300, the file still announces 12 but breaks off inside the fifth.
  const std::string cut = BinaryStl(Cube()).substr(0, 300);
  const struct {
    const char* file;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"cut.stl", cut, "cut.stl: truncated: 12 triangles need 684 bytes"},
      {"nan.obj", "v 0 0 0\nv 1 nan 0\nv 0 1 0\nf 1 2 3\n", "nan.obj: line 2: a vertex needs"},
      {"far.obj", "v 0 0 0\nf 1 2 3\n", "far.obj: line 2: a face names vertex 2"},
      {"huge.ply",
       "ply\nformat binary_big_endian 1.0\nelement vertex 50000000\nproperty float x\n"
       "property float y\nproperty float z\nend_header\n",
       "huge.ply: truncated: 50000000 vertex elements"},
      {"model.ply", "ply\nformat ascii 1.0\nend_header\n", "model.ply: no vertex element"},
      {"empty.obj", "# nothing here\n", "empty.obj: no vertices"},
  };
  for (const auto& c : cases) {
    WriteFile(dir / c.file, c.bytes);
    const auto start = std::chrono::steady_clock::now();
    const RenderRun run = RunRender(dir.path(), {c.file, "-o", "out.png", "-q"});
    // The limit catches a reader that works through the promised count and does not first compare
    // it with the bytes there are.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << c.file;
    // Status 1 marks a fault in the model itself; the misused options in the next test give 2.
    EXPECT_EQ(run.exitStatus, 1) << c.file;
    EXPECT_NE(run.stderrText.find(c.says), std::string::npos) << run.stderrText;
    EXPECT_FALSE(std::filesystem::exists(dir / "out.png")) << c.file;
  }
}

TEST(Model, ViewOptionsGoWithAModelOnly) {
  TempDir dir;
  WriteFile(dir / "cube.obj", Obj(Cube()));
  // A complete 2 x 2 picture, four pixels in four bytes, so a refusal is due to the option and not
  // to the file.
  WriteFile(dir / "flat.pgm", "P5\n2 2\n255\n\1\2\3\4");
  const struct {
    std::vector<std::string> args;
    const char* says;
  } cases[] = {
      {{"flat.pgm", "--rotate", "0,45,0"}, "--rotate goes with a 3D model"},
      {{"flat.pgm", "--size", "20x20"},
       "--size goes with --shape, --message, --text or a 3D model"},
      {{"cube.obj", "--rotate", "0,45"}, "--rotate takes X,Y,Z"},
      {{"cube.obj", "--rotate", "0,45,x"}, "--rotate takes X,Y,Z"},
      {{"cube.obj", "--fov", "30"}, "--fov goes with --camera perspective"},
      {{"cube.obj", "--turntable", "8"}, "--turntable N makes an animation"},
      {{"--shape", "sphere", "--camera", "perspective"}, "--camera goes with a 3D model"},
      {{"flat.pgm", "--save-depth", "d.png"},
       "--save-depth goes with --shape, --message, --text or one 3D model"},
      {{"cube.obj", "--save-depth", "d.jpg"}, "cannot tell the format of --save-depth d.jpg"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"-o", "out.png"});
    const RenderRun run = RunRender(dir.path(), args);
    // args[1] serves as the label, so a case needs at least two arguments.
    EXPECT_EQ(run.exitStatus, 2) << c.args[1];
    EXPECT_NE(run.stderrText.find(c.says), std::string::npos) << run.stderrText;
  }
  // One check after the loop covers all the cases, since they share the output name. It has to
  // stand before the good run, which makes that very file.
  EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
  // Options refused above are accepted here in the right company: --fov beside --camera
  // perspective, and --rotate and --size with a model.
  const RenderRun good = RunRender(
      dir.path(), {"cube.obj", "--camera", "perspective", "--fov", "50", "--rotate", "10,30,0",
                   "--size", "90x60", "--oversample", "2", "-o", "out.png", "-q"});
  EXPECT_EQ(good.exitStatus, 0) << good.stderrText;
  EXPECT_TRUE(std::filesystem::exists(dir / "out.png"));
}

}  // namespace
}  // namespace veldan::test
