#include "image/video_writer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "image/output_file.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace veldan {

struct VideoEncoder {
  OutputFile file;
  std::int64_t at = 0;  // where the muxer writes next
  AVIOContext* io = nullptr;
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  AVStream* stream = nullptr;
  SwsContext* scale = nullptr;  // Convert's alone
  AVPacket* packet = nullptr;
  std::int64_t frames = 0;
  int width = 0;  // the frames' own size; the encoder's may be a pixel larger each way
  int height = 0;
  std::vector<std::uint8_t> padded;  // a frame widened to the encoder's size (Convert's)
  std::string fault;                 // the OutputFile's error, kept while the C muxer unwinds

  VideoEncoder(const std::string& path, bool inPlace) : file(path, inPlace) {}
  ~VideoEncoder() {
    sws_freeContext(scale);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_free_context(format);
    if (io) av_freep(&io->buffer);
    avio_context_free(&io);
  }
};

struct EncoderPicture {
  AVFrame* frame = nullptr;
  ~EncoderPicture() { av_frame_free(&frame); }
};

EncoderFrame::EncoderFrame() = default;
EncoderFrame::~EncoderFrame() = default;
EncoderFrame::EncoderFrame(EncoderFrame&&) noexcept = default;
EncoderFrame& EncoderFrame::operator=(EncoderFrame&&) noexcept = default;

namespace {

std::string AvText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

void Check(const VideoEncoder& e, int code, const std::string& what) {
  if (!e.fault.empty()) throw OutputError(e.fault);
  if (code < 0) throw OutputError(what + ": " + AvText(code));
}

// The muxer's bytes go onto the OutputFile: appended, or placed where it went back to
// (the MP4 muxer fills in sizes at the end). An OutputError is kept for the caller.
int WritePacket(void* opaque, std::uint8_t* data, int size) {
  auto& e = *static_cast<VideoEncoder*>(opaque);
  const std::span<const std::uint8_t> bytes(data, static_cast<std::size_t>(size));
  try {
    if (static_cast<std::uint64_t>(e.at) == e.file.Position()) {
      e.file.Write(bytes);
    } else {
      e.file.WriteAt(static_cast<std::uint64_t>(e.at), bytes);
    }
  } catch (const OutputError& error) {
    e.fault = error.what();
    return AVERROR(EIO);
  }
  e.at += size;
  return size;
}

std::int64_t Seek(void* opaque, std::int64_t offset, int whence) {
  auto& e = *static_cast<VideoEncoder*>(opaque);
  const auto end = static_cast<std::int64_t>(e.file.Position());
  switch (whence & ~AVSEEK_FORCE) {
    case SEEK_SET:
      e.at = offset;
      break;
    case SEEK_CUR:
      e.at += offset;
      break;
    case SEEK_END:
      e.at = end + offset;
      break;
    case AVSEEK_SIZE:
      return end;
    default:
      return AVERROR(EINVAL);
  }
  return e.at;
}

void OpenCodec(VideoEncoder& e, const VideoSettings& s, bool webm) {
  const AVCodec* codec = avcodec_find_encoder(webm ? AV_CODEC_ID_VP9 : AV_CODEC_ID_H264);
  if (!codec) throw OutputError(std::string("no ") + (webm ? "VP9" : "H.264") + " encoder");
  e.codec = avcodec_alloc_context3(codec);
  if (!e.codec) throw OutputError("out of memory");
  // H.264's 4:2:0 takes even sizes only: an odd frame gets its last column or row twice.
  const bool even = !webm && !s.chroma444;
  e.codec->width = even ? (s.width + 1) / 2 * 2 : s.width;
  e.codec->height = even ? (s.height + 1) / 2 * 2 : s.height;
  const AVRational rate = av_d2q(s.fps, 100000);
  e.codec->time_base = av_inv_q(rate);
  e.codec->framerate = rate;
  e.codec->pix_fmt = s.chroma444 ? AV_PIX_FMT_YUV444P : AV_PIX_FMT_YUV420P;
  e.codec->gop_size = static_cast<int>(std::lround(s.fps * 2));
  // Eight threads keep the encoder busy while the frames are rendered on the others; each
  // thread and frame looked ahead holds frames, and memory is kept under a quarter gigabyte.
  e.codec->thread_count = 8;
  if (e.format->oformat->flags & AVFMT_GLOBALHEADER) e.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  AVDictionary* options = nullptr;
  av_dict_set_int(&options, "crf", s.crf, 0);
  if (webm) {
    av_dict_set(&options, "b", "0", 0);  // constant quality
    av_dict_set(&options, "row-mt", "1", 0);
    av_dict_set(&options, "deadline", "realtime", 0);
    av_dict_set(&options, "cpu-used", "8", 0);
    // Realtime encoding looks no frames ahead: the frames it would hold are memory alone.
    av_dict_set(&options, "lag-in-frames", "0", 0);
  } else {
    av_dict_set(&options, "preset", "veryfast", 0);
    av_dict_set(&options, "rc-lookahead", "10", 0);
  }
  const int opened = avcodec_open2(e.codec, codec, &options);
  av_dict_free(&options);
  Check(e, opened, "cannot start the encoder");
}

// Hands the encoder's finished packets to the muxer.
void Drain(VideoEncoder& e) {
  for (;;) {
    const int got = avcodec_receive_packet(e.codec, e.packet);
    if (got == AVERROR(EAGAIN) || got == AVERROR_EOF) return;
    Check(e, got, "cannot encode the video");
    av_packet_rescale_ts(e.packet, e.codec->time_base, e.stream->time_base);
    e.packet->stream_index = e.stream->index;
    Check(e, av_interleaved_write_frame(e.format, e.packet), "cannot write the video");
  }
}

// swscale's vector code reads a few bytes past the end of the rows it is given.
constexpr std::size_t kScaleSlack = 64;

// `rgb` at the encoder's size, with room after it for swscale to read: a copy, its last
// column or row repeated where the encoder's size is a pixel larger.
const std::uint8_t* AtEncoderSize(VideoEncoder& e, const std::vector<std::uint8_t>& rgb) {
  const int w = e.codec->width;
  const int h = e.codec->height;
  const auto row = static_cast<std::size_t>(e.width) * 3;
  e.padded.resize(static_cast<std::size_t>(w) * h * 3 + kScaleSlack);
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* from =
        rgb.data() + static_cast<std::size_t>(std::min(y, e.height - 1)) * row;
    std::uint8_t* to = e.padded.data() + static_cast<std::size_t>(y) * w * 3;
    std::copy(from, from + row, to);
    if (w > e.width) std::copy(from + row - 3, from + row, to + row);
  }
  return e.padded.data();
}

}  // namespace

VideoWriter::VideoWriter(const std::string& path, const VideoSettings& s)
    : encoder_(std::make_unique<VideoEncoder>(path, s.inPlace)) {
  av_log_set_level(AV_LOG_QUIET);
  VideoEncoder& e = *encoder_;
  e.width = s.width;
  e.height = s.height;
  const auto dot = path.find_last_of('.');
  const bool webm = dot != std::string::npos && path.substr(dot + 1) == "webm";
  Check(e, avformat_alloc_output_context2(&e.format, nullptr, webm ? "webm" : "mp4", nullptr),
        "cannot make the container");
  constexpr int kBuffer = 1 << 16;
  auto* buffer = static_cast<std::uint8_t*>(av_malloc(kBuffer));
  e.io = avio_alloc_context(buffer, kBuffer, 1, &e, nullptr, WritePacket, Seek);
  if (!e.io) throw OutputError("out of memory");
  e.format->pb = e.io;
  e.format->flags |= AVFMT_FLAG_CUSTOM_IO;
  OpenCodec(e, s, webm);
  e.stream = avformat_new_stream(e.format, nullptr);
  if (!e.stream) throw OutputError("out of memory");
  e.stream->time_base = e.codec->time_base;
  e.stream->avg_frame_rate = e.codec->framerate;
  Check(e, avcodec_parameters_from_context(e.stream->codecpar, e.codec), "cannot set the stream");
  AVDictionary* muxing = nullptr;
  if (!e.file.CanPlace()) {
    // A stream cannot be gone back over: the MP4 is written in fragments.
    e.io->seekable = 0;
    av_dict_set(&muxing, "movflags", "frag_keyframe+empty_moov", 0);
  }
  const int header = avformat_write_header(e.format, &muxing);
  av_dict_free(&muxing);
  Check(e, header, "cannot write the video's header");
  e.packet = av_packet_alloc();
  if (!e.packet) throw OutputError("out of memory");
  e.scale =
      sws_getContext(e.codec->width, e.codec->height, AV_PIX_FMT_RGB24, e.codec->width,
                     e.codec->height, e.codec->pix_fmt, SWS_BICUBIC, nullptr, nullptr, nullptr);
  if (!e.scale) throw OutputError("cannot convert the frames' colours");
}

VideoWriter::~VideoWriter() = default;

void VideoWriter::Add(const std::vector<std::uint8_t>& rgb) {
  Encode(Convert(rgb));
}

EncoderFrame VideoWriter::Convert(const std::vector<std::uint8_t>& rgb) {
  VideoEncoder& e = *encoder_;
  EncoderFrame converted;
  converted.picture_ = std::make_unique<EncoderPicture>();
  AVFrame*& frame = converted.picture_->frame;
  frame = av_frame_alloc();
  if (!frame) throw OutputError("out of memory");
  frame->format = e.codec->pix_fmt;
  frame->width = e.codec->width;
  frame->height = e.codec->height;
  // Not Check: the muxer's fault belongs to the thread that encodes.
  if (av_frame_get_buffer(frame, 0) < 0) throw OutputError("out of memory");
  const std::uint8_t* planes[4] = {AtEncoderSize(e, rgb), nullptr, nullptr, nullptr};
  const int strides[4] = {e.codec->width * 3, 0, 0, 0};
  sws_scale(e.scale, planes, strides, 0, e.codec->height, frame->data, frame->linesize);
  return converted;
}

void VideoWriter::Encode(EncoderFrame frame) {
  VideoEncoder& e = *encoder_;
  AVFrame* picture = frame.picture_->frame;
  picture->pts = e.frames++;
  Check(e, avcodec_send_frame(e.codec, picture), "cannot encode the video");
  Drain(e);
}

void VideoWriter::Commit() {
  VideoEncoder& e = *encoder_;
  Check(e, avcodec_send_frame(e.codec, nullptr), "cannot encode the video");
  Drain(e);
  Check(e, av_write_trailer(e.format), "cannot complete the video");
  avio_flush(e.io);
  e.file.Commit();
}

bool IsVideoOutputExtension(const std::string& extension) {
  return extension == "mp4" || extension == "webm";
}

}  // namespace veldan
