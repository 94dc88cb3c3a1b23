/*
 * Reads a Windows program's file version straight from its bytes. The PE headers lead to the
 * section table, which maps virtual addresses to file offsets. The resource directory is walked
 * from the version type to its first name and then its first language, whose data entry holds the
 * version block. The fixed part of that block gives four 16-bit numbers. Every read goes through
 * Image, which yields nothing outside the buffer, so any truncated or malformed field ends in an
 * empty string; fileVersion only loads the file and hands its bytes on.
 */
#include "platform/os/FileVersion.h"

#include "platform/rtl/RegularFile.h"

#include <QList>
#include <optional>

namespace os
{
namespace
{

// Size limit handed to readRegularFile when loading the file.
constexpr qint64 kMaxSize = 512LL * 1024 * 1024;
constexpr quint32 kRtVersion = 16;
constexpr quint32 kFixedSignature = 0xFEEF04BD;
// High bit of a resource directory entry: on its offset it marks a subdirectory, and on its name
// it marks a named entry, which entry() never matches against an id.
constexpr quint32 kSubdirectory = 0x80000000;

// Little-endian reads that fail outside the image.
class Image
{
public:
    // Keeps a reference, so the array must outlive the Image.
    explicit Image(const QByteArray &b) : m_b(b) {}

    std::optional<quint32> u16(qint64 at) const { return read(at, 2); }
    std::optional<quint32> u32(qint64 at) const { return read(at, 4); }
    qint64 size() const { return m_b.size(); }

private:
    std::optional<quint32> read(qint64 at, int n) const
    {
        // The at + n test also rejects reads that start inside the buffer and run past its end: a
        // 4-byte read at size - 2 fails.
        if (at < 0 || at + n > m_b.size())
            return std::nullopt;
        quint32 v = 0;
        // Bytes are taken from the highest address down, which gives little-endian order: bytes 34
        // 12 read as 0x1234.
        for (int i = n - 1; i >= 0; --i)
            v = (v << 8) | quint8(m_b[at + i]);
        return v;
    }
    const QByteArray &m_b;
};

struct Section {
    // One section-table row: virtual address, the larger of virtual and raw size, and file offset
    // of the raw data.
    quint32 va, size, raw;
};

// The entry of a resource directory with that id, or the first entry when `id` is empty.
std::optional<quint32> entry(const Image &img, qint64 dir, std::optional<quint32> id)
{
    // A directory has a 16-byte header whose last two 16-bit fields count named and id entries;
    // 8-byte entries (name or id, then offset) follow it.
    const auto named = img.u16(dir + 12), ids = img.u16(dir + 14);
    if (!named || !ids)
        return std::nullopt;
    const quint32 count = *named + *ids;
    for (quint32 i = 0; i < count; ++i) {
        const qint64 at = dir + 16 + qint64(i) * 8;
        const auto name = img.u32(at), offset = img.u32(at + 4);
        if (!name || !offset)
            return std::nullopt;
        // With no id the first entry wins, whatever kind it is.
        if (!id || (!(*name & kSubdirectory) && *name == *id))
            return offset;
    }
    return std::nullopt;
}

} // namespace

QString fileVersionOf(const QByteArray &bytes)
{
    const Image img(bytes);
    // An empty optional compares unequal, so a buffer shorter than two bytes also returns empty
    // here.
    if (img.u16(0) != quint32('M' | ('Z' << 8)))
        return {};
    const auto pe = img.u32(0x3C);
    if (!pe || img.u32(*pe) != quint32(0x00004550)) // "PE\0\0"
        return {};
    // The COFF header follows the 4-byte signature: section count at +2, optional header size at
    // +16, and the optional header itself at +20.
    const qint64 coff = qint64(*pe) + 4;
    const auto sections = img.u16(coff + 2), optSize = img.u16(coff + 16);
    if (!sections || !optSize)
        return {};
    const qint64 opt = coff + 20;
    const auto magic = img.u16(opt);
    qint64 dirs = 0, count = 0;
    // 0x10B is the 32-bit optional header and 0x20B the 64-bit one; in the 64-bit form the
    // directory count and array sit 16 bytes further on. A missing magic falls to the else branch.
    if (magic == 0x10Bu) {
        dirs = opt + 96;
        count = opt + 92;
    } else if (magic == 0x20Bu) {
        dirs = opt + 112;
        count = opt + 108;
    } else {
        return {};
    }
    const auto nDirs = img.u32(count);
    // The resource table is data directory index 2, so fewer than three directories means there is
    // none.
    if (!nDirs || *nDirs < 3)
        return {};
    const auto rsrcRva = img.u32(dirs + 2 * 8);
    if (!rsrcRva || *rsrcRva == 0)
        return {};

    // Virtual addresses to file offsets through the section table.
    QList<Section> table;
    // The section table starts right after the optional header, at the size its header field
    // gives, with 40 bytes per section.
    const qint64 first = opt + *optSize;
    for (quint32 i = 0; i < *sections; ++i) {
        const qint64 at = first + qint64(i) * 40;
        const auto vsize = img.u32(at + 8), va = img.u32(at + 12), rawSize = img.u32(at + 16),
                   raw = img.u32(at + 20);
        if (!vsize || !va || !rawSize || !raw)
            return {};
        // With the larger of the two sizes, an address inside the virtual size but past the raw
        // data still maps; the bounds check on the data entry catches reads past the file.
        table.append({*va, qMax(*vsize, *rawSize), *raw});
    }
    // The first section containing the address wins. For example, rva 0x3010 in a section at va
    // 0x3000 with raw 0x1C00 maps to offset 0x1C10.
    const auto toOffset = [&table](quint32 rva) -> std::optional<qint64> {
        for (const Section &s : table)
            if (rva >= s.va && qint64(rva) < qint64(s.va) + s.size)
                return qint64(rva - s.va) + s.raw;
        return std::nullopt;
    };
    const auto base = toOffset(*rsrcRva);
    if (!base)
        return {};

    // Type RT_VERSION, then its first name (a directory), then its first language: a data entry.
    const auto type = entry(img, *base, kRtVersion);
    if (!type || !(*type & kSubdirectory))
        return {};
    // Directory entry offsets are relative to the resource base, not virtual addresses; the flag
    // bit is cleared before adding.
    const auto name = entry(img, *base + (*type & ~kSubdirectory), std::nullopt);
    if (!name || !(*name & kSubdirectory))
        return {};
    const auto language = entry(img, *base + (*name & ~kSubdirectory), std::nullopt);
    // The language level must be a leaf, not another directory.
    if (!language || (*language & kSubdirectory))
        return {};
    const qint64 dir = *base + *language;
    // The leaf gives the block's virtual address, translated again below, and its size.
    const auto dataRva = img.u32(dir), dataSize = img.u32(dir + 4);
    if (!dataRva || !dataSize)
        return {};
    const auto data = toOffset(*dataRva);
    if (!data || *data + *dataSize > img.size())
        return {};

    // VS_VERSIONINFO: length, value length, type, "VS_VERSION_INFO" in UTF-16 with its terminator,
    // padding to 32 bits, then the fixed file information.
    const auto valueLength = img.u16(*data + 2);
    if (!valueLength || *valueLength < 52)
        return {};
    // (6 + 32 + 3) & ~3 = 40: a 6-byte header plus 16 UTF-16 units, rounded up to a 4-byte
    // boundary.
    const qint64 fixed = *data + ((6 + 16 * 2 + 3) & ~3);
    // All 52 bytes of fixed information must fit inside the data entry and start with the
    // signature.
    if (fixed + 52 > *data + *dataSize || img.u32(fixed) != kFixedSignature)
        return {};
    const auto ms = img.u32(fixed + 8), ls = img.u32(fixed + 12);
    if (!ms || !ls)
        return {};
    return QStringLiteral("%1.%2.%3.%4").arg(*ms >> 16).arg(*ms & 0xFFFF).arg(*ls >> 16).arg(*ls & 0xFFFF);
}

QString fileVersion(const QString &path)
{
    QByteArray image;
    // Any read result but Ok gives empty without parsing anything.
    if (rtl::readRegularFile(path, kMaxSize, &image) != rtl::FileRead::Ok)
        return {};
    return fileVersionOf(image);
}

} // namespace os
