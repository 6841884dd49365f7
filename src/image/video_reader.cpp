#include "image/video_reader.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "image/image_rows.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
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
  std::vector<std::uint8_t> scaled;  // swscale's output, in rows padded as it needs
  bool drained = false;              // the file's end was handed to the decoder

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

// The frame's luma as 8-bit depths: swscale maps grey, 16-bit grey and colour alike.
void ToDepths(VideoFrames& f, std::vector<std::uint8_t>& depths) {
  const AVFrame& in = *f.frame;
  if (in.width != f.width || in.height != f.height) {
    throw ImageError("frame " + std::to_string(f.decoded + 1) + " changes the video's size");
  }
  f.scale = sws_getCachedContext(f.scale, in.width, in.height,
                                 static_cast<AVPixelFormat>(in.format), in.width, in.height,
                                 AV_PIX_FMT_GRAY8, SWS_POINT, nullptr, nullptr, nullptr);
  if (!f.scale) throw ImageError("frame " + std::to_string(f.decoded + 1) + ": unreadable pixels");
  // swscale's vector code writes whole blocks, past the end of a row of odd width: it
  // writes into rows of a padded stride, copied out to the depths.
  const std::size_t width = static_cast<std::size_t>(in.width);
  const std::size_t stride = (width + 63) / 64 * 64;
  f.scaled.resize(stride * (static_cast<std::size_t>(in.height) + 1));
  std::uint8_t* planes[4] = {f.scaled.data(), nullptr, nullptr, nullptr};
  int strides[4] = {static_cast<int>(stride), 0, 0, 0};
  sws_scale(f.scale, in.data, in.linesize, 0, in.height, planes, strides);
  depths.resize(width * static_cast<std::size_t>(in.height));
  for (std::size_t y = 0; y < static_cast<std::size_t>(in.height); ++y) {
    std::copy_n(f.scaled.data() + y * stride, width, depths.data() + y * width);
  }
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
    throw ImageError(opened == AVERROR_INVALIDDATA || opened == AVERROR(EINVAL)
                         ? "is not a video in a container read here (MP4, MOV, MKV, WebM, AVI)"
                         : "cannot open the video: " + AvText(opened));
  }
  if (const int e = avformat_find_stream_info(frames_->format, nullptr); e < 0) {
    throw ImageError("cannot read the video: " + AvText(e));
  }
  OpenDecoder(*frames_);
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
  return frames_->format->streams[frames_->stream]->nb_frames;
}

bool VideoReader::Next(std::vector<std::uint8_t>& depths) {
  VideoFrames& f = *frames_;
  for (;;) {
    const int got = avcodec_receive_frame(f.codec, f.frame);
    if (got == 0) {
      ToDepths(f, depths);
      ++f.decoded;
      av_frame_unref(f.frame);
      return true;
    }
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

// A video cut short ends before the frames its container counts: the first missing is named.
bool VideoReader::Ended() const {
  const std::int64_t count = FrameCount();
  if (count > 0 && frames_->decoded < count) {
    throw ImageError("frame " + std::to_string(frames_->decoded + 1) + " of " +
                     std::to_string(count) + " is missing: the video is cut short");
  }
  return false;
}

bool IsVideoExtension(const std::string& extension) {
  return extension == "mp4" || extension == "webm" || extension == "mkv" || extension == "mov" ||
         extension == "avi" || extension == "m4v";
}

}  // namespace veldan
