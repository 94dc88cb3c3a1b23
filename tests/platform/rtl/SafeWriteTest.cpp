/*
 * Checks writeFileAtomically in its two modes. Contents writes the new bytes through a link into
 * the file it points at, while Entry puts a new regular file in place of whatever sits at the
 * path. A failure must return false with an error text and a success must leave the text empty. In
 * both cases no dot-file may remain in the folder afterwards.
 */
#include "platform/rtl/SafeWrite.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace
{

// Gives an empty array when the file can't be opened, so a missing file reads as no bytes.
QByteArray read(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Lists the folder's files whose names begin with a dot; every test expects none, so a leftover
// hidden file fails it.
QStringList hidden(const QTemporaryDir &dir)
{
    return QDir(dir.path())
        .entryList(QDir::Files | QDir::Hidden)
        .filter(QRegularExpression(QStringLiteral("^\\.")));
}

// What each mode does with a link and with a read-only file at the path (a read-only file is written
// through by root, so the contents mode is not tried on one).
TEST(SafeWrite, ContentsWritesThroughALinkEntryReplacesIt)
{
    struct Case {
        rtl::Replace mode;
        bool readOnly;
        bool ok;
        bool linkStays;
    } cases[] = {
        {rtl::Replace::Contents, false, true, true},
        {rtl::Replace::Entry, false, true, false},
        {rtl::Replace::Entry, true, true, false},
    };
    for (const Case &c : cases) {
        // The mode's value times ten, plus one for read-only, tells the cases apart in a failure's
        // trace.
        SCOPED_TRACE(int(c.mode) * 10 + int(c.readOnly));
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("target.txt"));
        const QString link = dir.filePath(QStringLiteral("link.txt"));
        write(target, "old");
        ASSERT_TRUE(QFile::link(target, link));
        if (c.readOnly)
            QFile::setPermissions(target, QFileDevice::ReadOwner);

        QString error;
        EXPECT_EQ(rtl::writeFileAtomically(link, "new", c.mode, &error), c.ok);
        EXPECT_EQ(error.isEmpty(), c.ok) << error.toStdString();
        // Entry replaces the link itself with a regular file, so the target keeps "old" even when
        // it is read-only.
        EXPECT_EQ(QFileInfo(link).isSymLink(), c.linkStays);
        EXPECT_EQ(read(link), c.ok ? QByteArray("new") : QByteArray("old"));
        // The linked file changes only through the link.
        EXPECT_EQ(read(target), c.ok && c.linkStays ? QByteArray("new") : QByteArray("old"));
        EXPECT_EQ(hidden(dir), QStringList());
        // Gives the owner write permission back after a read-only case.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

TEST(SafeWrite, AMissingFolderFailsAndLeavesNothing)
{
    QTemporaryDir dir;
    for (rtl::Replace mode : {rtl::Replace::Contents, rtl::Replace::Entry}) {
        QString error;
        EXPECT_FALSE(
            rtl::writeFileAtomically(dir.filePath(QStringLiteral("no/file.txt")), "x", mode, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    // Neither mode may leave any entry, hidden or not, when the parent folder is missing.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());

    // A new file.
    const QString path = dir.filePath(QStringLiteral("new.txt"));
    EXPECT_TRUE(rtl::writeFileAtomically(path, "abc", rtl::Replace::Entry));
    EXPECT_EQ(read(path), QByteArray("abc"));
    EXPECT_EQ(hidden(dir), QStringList());
}

} // namespace
