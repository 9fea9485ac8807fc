/*
 * Assembles JPEG streams byte by byte, so that tests can combine frame sizes, codings and scans
 * freely. The constructor writes everything up to the first scan, Scan appends a scan header with
 * its data, and End closes the stream; they append to one buffer, so the order of calls is the
 * order in the file. ZeroBits and EndOfBandRuns produce scan data that fits the one-code Huffman
 * tables, and the block counts tell a test how much of it to ask for.
 */
#include "unit/bitmap/CraftedJpeg.h"

#include <algorithm>

namespace gazou::test {

namespace {

void PutMarker(std::vector<uint8_t>& file, uint8_t code) {
    file.push_back(0xFF);
    file.push_back(code);
}

// JPEG stores 16-bit numbers high byte first: 300 becomes 0x01, 0x2C.
void PutWord(std::vector<uint8_t>& file, int value) {
    file.push_back(static_cast<uint8_t>(value >> 8));
    file.push_back(static_cast<uint8_t>(value & 0xFF));
}

// A table with the one code "0" for symbol.
void PutSingleCodeTable(std::vector<uint8_t>& file, int tableClassAndId, uint8_t symbol) {
    // The high four bits are the class (0 for DC, 1 for AC) and the low four the table number, so
    // 0x11 is AC table 1.
    file.push_back(static_cast<uint8_t>(tableClassAndId));
    file.push_back(1);  // one code of length 1
    file.insert(file.end(), 15, 0);
    file.push_back(symbol);
}

uint8_t FrameMarker(TCraftedJpeg::TCoding coding) {
    switch (coding) {
        case TCraftedJpeg::TCoding::Baseline: return 0xC0;
        case TCraftedJpeg::TCoding::Progressive: return 0xC2;
        case TCraftedJpeg::TCoding::ArithmeticSequential: return 0xC9;
        case TCraftedJpeg::TCoding::ArithmeticProgressive: return 0xCA;
    }
    return 0xC0;
}

bool IsHuffman(TCraftedJpeg::TCoding coding) {
    return coding == TCraftedJpeg::TCoding::Baseline || coding == TCraftedJpeg::TCoding::Progressive;
}

class TBitWriter {
public:
    // Takes the low count bits of bits, highest first, which is the order a JPEG decoder reads
    // them in.
    void Put(uint32_t bits, int count) {
        for (int i = count - 1; i >= 0; --i) {
            Current = static_cast<uint8_t>(Current << 1 | (bits >> i & 1));
            if (++Filled == 8) Flush();
        }
    }
    // Pads the last byte with 1 bits, as encoders do.
    std::vector<uint8_t> Finish() {
        while (Filled != 0) Put(1, 1);
        // Moves the bytes out, so a writer is finished once.
        return std::move(Bytes);
    }

private:
    void Flush() {
        Bytes.push_back(Current);
        // Inside scan data 0xFF would start a marker; the zero byte after it tells the decoder
        // that it is data.
        if (Current == 0xFF) Bytes.push_back(0x00);
        Current = 0;
        Filled = 0;
    }
    std::vector<uint8_t> Bytes;
    uint8_t Current = 0;
    int Filled = 0;
};

}  // namespace

TCraftedJpeg::TCraftedJpeg(TCoding coding, int width, int height, std::vector<TComponent> components)
    : Coding(coding), Width(width), Height(height), Components(std::move(components)) {
    PutMarker(File, 0xD8);
    // One quantisation table of ones.
    PutMarker(File, 0xDB);
    // The length counts itself: 2 bytes, 1 for precision and table number, and 64 values.
    PutWord(File, 67);
    File.push_back(0);
    File.insert(File.end(), 64, 1);
    PutMarker(File, FrameMarker(coding));
    PutWord(File, 8 + 3 * static_cast<int>(Components.size()));
    File.push_back(8);
    PutWord(File, height);
    PutWord(File, width);
    File.push_back(static_cast<uint8_t>(Components.size()));
    for (size_t c = 0; c < Components.size(); ++c) {
        File.push_back(static_cast<uint8_t>(c + 1));
        File.push_back(static_cast<uint8_t>(Components[c].H << 4 | Components[c].V));
        File.push_back(0);
    }
    if (IsHuffman(coding)) {
        PutMarker(File, 0xC4);
        // Each table takes 18 bytes: the class and number, 16 code counts and one symbol.
        PutWord(File, 2 + 3 * 18);
        PutSingleCodeTable(File, 0x00, 0x00);  // DC 0: difference 0
        PutSingleCodeTable(File, 0x10, 0x00);  // AC 0: end of block
        PutSingleCodeTable(File, 0x11, 0xE0);  // AC 1: end-of-band run of 2^14 + 14 bits
    }
}

TCraftedJpeg& TCraftedJpeg::Scan(std::vector<int> components, int ss, int se, int ah, int al,
                                 const std::vector<uint8_t>& data) {
    PutMarker(File, 0xDA);
    PutWord(File, 6 + 2 * static_cast<int>(components.size()));
    File.push_back(static_cast<uint8_t>(components.size()));
    // Progressive AC scans use AC table 1, whose symbol is the end-of-band run; the rest use AC
    // table 0.
    const bool progressiveAc = Coding == TCoding::Progressive && ss > 0;
    for (const int c : components) {
        File.push_back(static_cast<uint8_t>(c + 1));
        File.push_back(progressiveAc ? 0x01 : 0x00);
    }
    File.push_back(static_cast<uint8_t>(ss));
    File.push_back(static_cast<uint8_t>(se));
    File.push_back(static_cast<uint8_t>(ah << 4 | al));
    File.insert(File.end(), data.begin(), data.end());
    return *this;
}

TCraftedJpeg& TCraftedJpeg::End() {
    PutMarker(File, 0xD9);
    return *this;
}

int64_t TCraftedJpeg::ComponentBlocks(int c) const {
    int hMax = 1;
    int vMax = 1;
    for (const TComponent& component : Components) {
        hMax = std::max(hMax, component.H);
        vMax = std::max(vMax, component.V);
    }
    // Rounds up to whole blocks. With Width 17 and hMax 2, H = 2 gives (34 + 15) / 16 = 3 columns
    // and H = 1 gives (17 + 15) / 16 = 2. The 64-bit product cannot overflow at large sizes.
    const int64_t columns = (int64_t{Width} * Components[c].H + 8 * hMax - 1) / (8 * hMax);
    const int64_t rows = (int64_t{Height} * Components[c].V + 8 * vMax - 1) / (8 * vMax);
    return columns * rows;
}

int64_t TCraftedJpeg::FrameBlocks() const {
    int64_t blocks = 0;
    for (size_t c = 0; c < Components.size(); ++c) blocks += ComponentBlocks(static_cast<int>(c));
    return blocks;
}

std::vector<uint8_t> ZeroBits(int64_t count) { return std::vector<uint8_t>(static_cast<size_t>((count + 7) / 8), 0); }

std::vector<uint8_t> EndOfBandRuns(int64_t blocks) {
    constexpr int64_t kLongestRun = (1 << 15) - 1;
    TBitWriter writer;
    // The last run may reach past blocks. For 40000 blocks two runs are written, 30 bits padded to
    // 7F FE FF FF, which stuffing turns into six bytes.
    for (int64_t covered = 0; covered < blocks; covered += kLongestRun) {
        writer.Put(0, 1);
        writer.Put((1u << 14) - 1, 14);
    }
    return writer.Finish();
}

}  // namespace gazou::test
