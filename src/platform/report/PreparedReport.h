#pragma once

#include "platform/report/Barcode.h"
#include "platform/report/ReportObjects.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QSet>
#include <QStringList>

#include <initializer_list>
#include <iterator>
#include <optional>

#include <variant>
#include <vector>

// A prepared report: pages of positioned primitives, in page millimetres, ready to paint.
namespace report
{

struct PreparedText {
    QString objectName;
    QRectF rect;
    QString text;   // line breaks as "\n"
    QString family; // the installed family the font table chose
    double size = 10;
    bool bold = false;
    HAlign hAlign = HAlign::Left;
    VAlign vAlign = VAlign::Top;
    bool wordWrap = true;
    int rotation = 0;
    int frame = FrameNone;
    double frameWidth = 0.25;
};

struct PreparedLine {
    QPointF from;
    QPointF to;
    double width = 0.25;
};

struct PreparedRect {
    QRectF rect;
    double width = 0.25;
};

struct PreparedPicture {
    QRectF rect;
    QImage image;
};

struct PreparedBarcode {
    QString objectName;
    QRectF rect;
    BarcodeType type = BarcodeType::Code128;
    QString data;
    QString error; // why the symbology refused the data; the barcode then prints as an empty frame
    int rotation = 0;
    bool showText = true;
    QString family;
    double size = 8;
    bool bold = false;
    BarcodeShape shape;
};

using PreparedItem = std::variant<PreparedText, PreparedLine, PreparedRect, PreparedPicture, PreparedBarcode>;

// The items of a page in drawing order, each kept packed (its numbers and the characters of its texts one
// after another, its picture shared) and unpacked whenever it is read: a page takes about what it takes in
// a saved report, where a PreparedItem takes over 200 bytes. Items are given by value: keep a copy, not a
// reference into one.
class PreparedItems
{
public:
    class const_iterator
    {
    public:
        using iterator_category = std::input_iterator_tag;
        using value_type = PreparedItem;
        using difference_type = std::ptrdiff_t;
        using pointer = void;
        using reference = PreparedItem;

        const_iterator() = default;
        const_iterator(const PreparedItems *items, size_t index) : m_items(items), m_index(index) {}
        PreparedItem operator*() const { return (*m_items)[m_index]; }
        const_iterator &operator++()
        {
            ++m_index;
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator before = *this;
            ++m_index;
            return before;
        }
        bool operator==(const const_iterator &other) const { return m_index == other.m_index; }

    private:
        const PreparedItems *m_items = nullptr;
        size_t m_index = 0;
    };

    PreparedItems() = default;
    PreparedItems(std::initializer_list<PreparedItem> items);

    void push_back(const PreparedItem &item);
    // Puts `item` in the place of the one at `index`.
    void replace(size_t index, const PreparedItem &item);
    // Gives back the room kept for more items.
    void squeeze();

    size_t size() const { return m_starts.size(); }
    bool empty() const { return m_starts.empty(); }
    PreparedItem operator[](size_t index) const;
    PreparedItem at(size_t index) const; // throws std::out_of_range beyond the last
    PreparedItem front() const { return (*this)[0]; }
    PreparedItem back() const { return m_last ? *m_last : (*this)[size() - 1]; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    QByteArray m_packed;
    std::vector<qsizetype> m_starts;      // of each item in m_packed
    std::vector<QImage> m_images;         // the pictures' images, each once
    QHash<qint64, quint32> m_imagePlaces; // in m_images, by the image's cache key; while items are added
    std::optional<PreparedItem> m_last;   // the last added, while items are added (checked as it is added)
};

struct PreparedPage {
    QSizeF size; // millimetres
    PreparedItems items;

    // The texts of the page, in drawing order (what find looks through).
    QStringList texts() const;
};

// Adds what `item` draws to a page's work (ReportLimits.h).
void addWork(PageWork &work, const PreparedItem &item);
// Why `item` is beyond what a template may give (ReportLimits.h), or an empty text: what prepare() checks in
// the pages it makes and load() in the pages it reads.
QString checkItem(const PreparedItem &item);

// The size of the file that PreparedReport::save() writes, counted part by part: the one count by which
// save() refuses a report beyond kMaxPreparedBytes and prepare() refuses one as soon as its pages pass it.
// Each distinct picture counts as the PNG that save() writes for it, encoded only when a bound of that PNG's
// size could take the file past kMaxPreparedBytes.
class SavedSize
{
public:
    // The file's header with the report's name and `warnings` (null: as many as a report keeps, each as long
    // as kept).
    SavedSize(const QString &name, const QStringList *warnings);

    void addPage(const PreparedPage &page); // a page with its items
    void addItem(const PreparedItem &item); // an item of the last page added

    bool passesTheBound(); // beyond kMaxPreparedBytes
    qint64 bytes();        // the file's size, exactly

    // At least the bytes that `image` takes in the file: what a picture counts until it is encoded.
    static qint64 pictureBound(const QImage &image);

private:
    void encodePictures();

    qint64 m_bytes = 0;        // of what is counted exactly
    qint64 m_pendingBytes = 0; // a bound of the pictures not yet encoded
    QSet<qint64> m_pictures;   // the cache keys of those counted
    QList<QImage> m_pending;
};

class PreparedReport
{
public:
    QString name;
    std::vector<PreparedPage> pages;
    // Notes for the preview's status line (refused barcodes, missing fonts): kept as addWarning bounds them.
    QStringList warnings;

    bool isEmpty() const { return pages.empty(); }

    // Keeps `text` as one of the first kMaxWarnings warnings (cut to kMaxWarningLength characters); beyond
    // them, one last warning counts how many more there were.
    void addWarning(const QString &text);

    // Our own file format ("ZVRP", versioned): each distinct picture is stored once and, when loaded,
    // decoded once and shared by the pages that show it. Errors raise ReportError naming the file; save()
    // refuses a report that load() would refuse for its size.
    void save(const QString &path) const;
    static PreparedReport load(const QString &path);

private:
    qsizetype m_moreWarnings = 0; // added beyond kMaxWarnings
};

} // namespace report
