/*
 * Encodes 16-bit samples into an Ogg Vorbis stream held in memory. Audio goes through the
 * libvorbis analysis chain: samples become blocks, blocks become packets, and packets enter an Ogg
 * stream that hands back finished pages to append to the output. The three header packets go in
 * before the audio. A write of zero samples then tells the encoder to finish, and the last pages
 * are flushed before the codec state is released.
 */
#include "OggWriter.h"

#include <vorbis/vorbisenc.h>

#include <cstring>

namespace {

void AppendPage(std::vector<unsigned char>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

} // namespace

std::vector<unsigned char> EncodeOggVorbis(const std::vector<int16_t>& interleaved, int channels, long rate, int serial,
                                           int pageBytes) {
    std::vector<unsigned char> out;
    if (channels < 1) return out;
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, channels, rate, 0.4f) != 0) {
        vorbis_info_clear(&info);
        return out;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    ogg_page page;
    // Flushing here closes the header pages even if they are short, so the first audio packet
    // starts on a fresh page, as Vorbis in Ogg requires.
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    // Counts whole frames: with 2 channels, 5 samples give 2 frames and the odd sample is dropped.
    const long frames = static_cast<long>(interleaved.size()) / channels;
    constexpr long CHUNK = 1024;
    long done = 0;
    bool ended = false;
    while (!ended) {
        // 2500 frames go in as 1024, 1024 and 452; the next pass gets 0 and ends the input.
        const long count = frames - done < CHUNK ? frames - done : CHUNK;
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(count));
            for (long frame = 0; frame < count; ++frame)
                for (int channel = 0; channel < channels; ++channel)
                    buffer[channel][frame] = interleaved[(done + frame) * channels + channel] / 32768.0f;
            done += count;
        }
        vorbis_analysis_wrote(&dsp, static_cast<int>(count)); // 0 marks the end of the stream
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout_fill(&stream, &page, pageBytes) != 0) {
                    AppendPage(out, page);
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        // The inner loops have drained the encoder by now, so the loop may stop even if no end
        // page came out; the flush below writes what is left.
        if (count == 0) ended = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        AppendPage(out, page);

    // Teardown runs in reverse order of setup: the block refers to the dsp state and that refers
    // to info, so info goes last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}
