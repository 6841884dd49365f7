#include "image/video_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string_view>
#include <vector>

#include "image/image_rows.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace veldan {

struct VideoFrames {
  AVFormatContext* format = nullptr;
  AVCodecContext* codec = nullptr;
  SwsContext* scale = nullptr;
  AVPacket* packet = nullptr;
  AVFrame* frame = nullptr;
  int stream = -1;
  int width = 0;  // as opened: the decoder's own may change with a frame that changes size
  int height = 0;
  std::int64_t decoded = 0;
  std::int64_t counted = 0;          // the frames the container tells of, 0 when it does not
  bool exact = false;                // counted, not worked out from the duration
  bool drained = false;              // the file's end was handed to the decoder
  std::vector<std::uint8_t> scaled;  // swscale's output, in rows padded as it needs

  ~VideoFrames() {
    sws_freeContext(scale);
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&codec);
    avformat_close_input(&format);
  }
};

namespace {

std::string AvText(int code) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(code, text, sizeof text);
  return text;
}

// What a depth video may be: the containers and codecs of video files, and nothing that
// opens further files or addresses (playlists, concatenations, network streams), nor the
// decoders of exotic formats no depth video is made in.
constexpr const char* kContainers =
    "mov,mp4,m4a,3gp,3g2,mj2,matroska,webm,avi,h264,hevc,ivf,mpegts,nut,yuv4mpegpipe";
constexpr const char* kDecoders =
    "h264,hevc,vp8,vp9,libvpx,libvpx-vp9,av1,libdav1d,libaom-av1,ffv1,mpeg4,mpeg2video,mjpeg,"
    "png,rawvideo,prores,huffyuv,ffvhuff,utvideo,dnxhd,qtrle";

bool AllowedDecoder(const char* name) {
  return av_match_list(name, kDecoders, ',') > 0;
}

void OpenDecoder(VideoFrames& f) {
  const AVCodec* decoder = nullptr;
  f.stream = av_find_best_stream(f.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (f.stream < 0 || !decoder) throw ImageError("holds no video stream");
  if (!AllowedDecoder(decoder->name)) {
    throw ImageError(std::string("its video is in ") + decoder->name +
                     ", which is not read: give H.264, H.265, VP8, VP9, AV1, FFV1 or PNG frames");
  }
  f.codec = avcodec_alloc_context3(decoder);
  f.packet = av_packet_alloc();
  f.frame = av_frame_alloc();
  if (!f.codec || !f.packet || !f.frame) throw ImageError("out of memory");
  avcodec_parameters_to_context(f.codec, f.format->streams[f.stream]->codecpar);
  f.codec->thread_count = 2;  // a depth video decodes fast; each thread holds frames
  // A frame larger than the stream says is refused before its buffers are taken: a few
  // bytes claiming a huge frame would otherwise cost gigabytes, to be refused anyway.
  // The margin covers the decoders' own rounding up of the width and height.
  if (f.codec->width > 0 && f.codec->height > 0) {
    f.codec->max_pixels =
        (std::int64_t{f.codec->width} + 256) * (std::int64_t{f.codec->height} + 256);
  }
  if (const int e = avcodec_open2(f.codec, decoder, nullptr); e < 0) {
    throw ImageError("cannot decode its video: " + AvText(e));
  }
  if (f.codec->width <= 0 || f.codec->height <= 0) throw ImageError("its video has no size");
  f.width = f.codec->width;
  f.height = f.codec->height;
}

// The frame's luma as samples of `pixels` (8- or 16-bit grey): swscale maps grey, 16-bit
// grey and colour alike.
template <typename Sample>
void ToGrey(VideoFrames& f, AVPixelFormat pixels, std::vector<Sample>& samples) {
  const AVFrame& in = *f.frame;
  if (in.width != f.width || in.height != f.height) {
    throw ImageError("frame " + std::to_string(f.decoded + 1) + " changes the video's size");
  }
  f.scale =
      sws_getCachedContext(f.scale, in.width, in.height, static_cast<AVPixelFormat>(in.format),
                           in.width, in.height, pixels, SWS_POINT, nullptr, nullptr, nullptr);
  if (!f.scale) throw ImageError("frame " + std::to_string(f.decoded + 1) + ": unreadable pixels");
  // swscale's vector code writes whole blocks, past the end of a row of odd width: it
  // writes into rows of a padded stride, copied out to the samples.
  const std::size_t rowBytes = static_cast<std::size_t>(in.width) * sizeof(Sample);
  const std::size_t stride = (rowBytes + 63) / 64 * 64;
  f.scaled.resize(stride * (static_cast<std::size_t>(in.height) + 1));
  std::uint8_t* planes[4] = {f.scaled.data(), nullptr, nullptr, nullptr};
  int strides[4] = {static_cast<int>(stride), 0, 0, 0};
  sws_scale(f.scale, in.data, in.linesize, 0, in.height, planes, strides);
  samples.resize(static_cast<std::size_t>(in.width) * static_cast<std::size_t>(in.height));
  auto* into = reinterpret_cast<std::uint8_t*>(samples.data());
  for (std::size_t y = 0; y < static_cast<std::size_t>(in.height); ++y) {
    std::copy_n(f.scaled.data() + y * stride, rowBytes, into + y * rowBytes);
  }
}

// A Matroska stream's own duration tag ("00:00:02.000000000") in seconds, 0 without one.
double TaggedSeconds(const AVStream& stream) {
  const AVDictionaryEntry* tag = av_dict_get(stream.metadata, "DURATION", nullptr, 0);
  int hours = 0;
  int minutes = 0;
  double seconds = 0;
  if (tag == nullptr || std::sscanf(tag->value, "%d:%d:%lf", &hours, &minutes, &seconds) != 3) {
    return 0;
  }
  return hours * 3600.0 + minutes * 60.0 + seconds;
}

// The frames the container tells of: its count, else the video stream's duration at the
// frame rate (a Matroska or WebM file gives only that), so that a video cut short is told.
// The whole file's duration stands for the stream's only when it holds no other stream, as
// a sound track may run longer.
void CountFrames(VideoFrames& f, double fps) {
  const AVStream& stream = *f.format->streams[f.stream];
  if (stream.nb_frames > 0) {
    f.counted = stream.nb_frames;
    f.exact = true;
    return;
  }
  double seconds = TaggedSeconds(stream);
  if (stream.duration > 0) {
    seconds = static_cast<double>(stream.duration) * av_q2d(stream.time_base);
  } else if (seconds == 0 && f.format->nb_streams == 1 && f.format->duration > 0) {
    seconds = static_cast<double>(f.format->duration) / AV_TIME_BASE;
  }
  f.counted = std::llround(seconds * fps);
}

// Whether the file starts as an MP4 or MOV file does, with its "ftyp" box.
bool StartsLikeMp4(const std::string& path) {
  std::array<char, 8> head{};
  std::ifstream file(path, std::ios::binary);
  return file.read(head.data(), head.size()) && std::string_view(head.data() + 4, 4) == "ftyp";
}

// What opening a file that is no video says; an MP4 or MOV file keeps its index at its end
// unless written for streaming, and cut short it cannot be opened at all.
std::string CannotOpen(const std::string& path, int code) {
  if (code != AVERROR_INVALIDDATA && code != AVERROR(EINVAL)) {
    return "cannot open the video: " + AvText(code);
  }
  if (StartsLikeMp4(path)) {
    return "cannot open the video: it has no index (an MP4 or MOV file cut short loses the "
           "index written at its end, and then none of its frames can be read)";
  }
  return "is not a video in a container read here (MP4, MOV, MKV, WebM, AVI)";
}

}  // namespace

VideoReader::VideoReader(const std::string& path) : frames_(std::make_unique<VideoFrames>()) {
  av_log_set_level(AV_LOG_QUIET);
  AVDictionary* options = nullptr;
  av_dict_set(&options, "protocol_whitelist", "file", 0);
  av_dict_set(&options, "format_whitelist", kContainers, 0);
  av_dict_set(&options, "codec_whitelist", kDecoders, 0);
  // "file:" first: a name with a colon in it is a file's, never a protocol's.
  const std::string name = "file:" + path;
  const int opened = avformat_open_input(&frames_->format, name.c_str(), nullptr, &options);
  av_dict_free(&options);
  if (opened < 0) {
    throw ImageError(CannotOpen(path, opened));
  }
  if (const int e = avformat_find_stream_info(frames_->format, nullptr); e < 0) {
    throw ImageError("cannot read the video: " + AvText(e));
  }
  OpenDecoder(*frames_);
  CountFrames(*frames_, Fps());
}

VideoReader::~VideoReader() = default;

int VideoReader::Width() const {
  return frames_->width;
}
int VideoReader::Height() const {
  return frames_->height;
}

double VideoReader::Fps() const {
  const AVRational rate = frames_->format->streams[frames_->stream]->avg_frame_rate;
  return rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 30.0;
}

std::int64_t VideoReader::FrameCount() const {
  return frames_->counted;
}

bool VideoReader::Wide() const {
  const AVPixFmtDescriptor* pixels = av_pix_fmt_desc_get(frames_->codec->pix_fmt);
  return pixels != nullptr && pixels->nb_components <= 2 && pixels->comp[0].depth > 8 &&
         (pixels->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL)) == 0;
}

bool VideoReader::Next(std::vector<std::uint8_t>& depths) {
  if (!Decoded()) return false;
  ToGrey(*frames_, AV_PIX_FMT_GRAY8, depths);
  ++frames_->decoded;
  av_frame_unref(frames_->frame);
  return true;
}

bool VideoReader::NextWide(std::vector<std::uint16_t>& samples) {
  if (!Decoded()) return false;
  ToGrey(*frames_, AV_PIX_FMT_GRAY16, samples);
  ++frames_->decoded;
  av_frame_unref(frames_->frame);
  return true;
}

// The next frame decoded into frames_->frame: false at the end.
bool VideoReader::Decoded() {
  VideoFrames& f = *frames_;
  for (;;) {
    const int got = avcodec_receive_frame(f.codec, f.frame);
    if (got == 0) return true;
    if (got == AVERROR_EOF) return Ended();
    if (got != AVERROR(EAGAIN)) {
      throw ImageError("frame " + std::to_string(f.decoded + 1) +
                       " cannot be decoded: " + AvText(got));
    }
    if (f.drained) return Ended();
    const int read = av_read_frame(f.format, f.packet);
    if (read == AVERROR_EOF) {
      avcodec_send_packet(f.codec, nullptr);
      f.drained = true;
      continue;
    }
    if (read < 0) {
      throw ImageError("frame " + std::to_string(f.decoded + 1) +
                       " cannot be read: " + AvText(read));
    }
    if (f.packet->stream_index == f.stream) {
      const int sent = avcodec_send_packet(f.codec, f.packet);
      if (sent < 0 && sent != AVERROR(EAGAIN)) {
        av_packet_unref(f.packet);
        throw ImageError("frame " + std::to_string(f.decoded + 1) +
                         " cannot be decoded: " + AvText(sent));
      }
    }
    av_packet_unref(f.packet);
  }
}

// A video cut short ends before the frames its container counts: the first missing is
// named. A count worked out from the duration may be a frame out by its rounding.
bool VideoReader::Ended() const {
  const VideoFrames& f = *frames_;
  const std::int64_t count = f.counted;
  if (count > 0 && f.decoded < (f.exact ? count : count - 1)) {
    throw ImageError("frame " + std::to_string(f.decoded + 1) + " of " + (f.exact ? "" : "about ") +
                     std::to_string(count) + " is missing: the video is cut short");
  }
  return false;
}

bool IsVideoExtension(const std::string& extension) {
  return extension == "mp4" || extension == "webm" || extension == "mkv" || extension == "mov" ||
         extension == "avi" || extension == "m4v";
}

}  // namespace veldan
