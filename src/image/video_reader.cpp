#include "image/video_reader.h"

#include <cstring>

#include "image/image_rows.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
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
  bool drained = false;  // the file's end was handed to the decoder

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

void OpenDecoder(VideoFrames& f) {
  const AVCodec* decoder = nullptr;
  f.stream = av_find_best_stream(f.format, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
  if (f.stream < 0 || !decoder) throw ImageError("holds no video stream");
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
  depths.resize(static_cast<std::size_t>(in.width) * static_cast<std::size_t>(in.height));
  std::uint8_t* planes[4] = {depths.data(), nullptr, nullptr, nullptr};
  int strides[4] = {in.width, 0, 0, 0};
  sws_scale(f.scale, in.data, in.linesize, 0, in.height, planes, strides);
}

}  // namespace

VideoReader::VideoReader(const std::string& path) : frames_(std::make_unique<VideoFrames>()) {
  av_log_set_level(AV_LOG_QUIET);
  if (const int e = avformat_open_input(&frames_->format, path.c_str(), nullptr, nullptr); e < 0) {
    throw ImageError("cannot open the video: " + AvText(e));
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
