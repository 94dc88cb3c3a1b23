// Datasets in memory: fields, cursor, locate, editing, sorting, display text, and the item model over them.

#include "platform/db/DataSet.h"
#include "platform/db/DataSetModel.h"
#include "platform/rtl/Exception.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include <functional>
#include <limits>

using namespace db;

namespace
{

// Each test gets a fresh fixture holding five fields and three posted rows, appended in the order
// 003, 001, 002 so that sorting tests can show the order changing.
class MemoryDataSetTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ds.addFieldDef(QStringLiteral("CODIGO"), FieldType::String, 6);
        ds.addFieldDef(QStringLiteral("NOME"), FieldType::String, 40);
        ds.addFieldDef(QStringLiteral("PRECO"), FieldType::Float, 0, 2);
        ds.addFieldDef(QStringLiteral("QTDE"), FieldType::Integer);
        ds.addFieldDef(QStringLiteral("DATA"), FieldType::DateTime);
        // The field definitions must all be added before createDataSet; every later call in these
        // tests reads or writes the fields it builds.
        ds.createDataSet();
        add(QStringLiteral("003"), QStringLiteral("Açúcar"), 4.5, 10,
            QDateTime(QDate(2025, 1, 2), QTime(0, 0)));
        add(QStringLiteral("001"), QStringLiteral("arroz"), 21.9, 3,
            QDateTime(QDate(2025, 1, 1), QTime(8, 30)));
        // This row keeps a null DATA, which later tests rely on: locate with a null value finds
        // 002, and its display text is empty.
        add(QStringLiteral("002"), QStringLiteral("Feijão"), 8, 3, QDateTime());
    }
    // append puts the dataset into a state where the setters are allowed (in Browse they throw),
    // and post commits the row and returns to Browse.
    void add(const QString &code, const QString &name, double price, int qty, const QDateTime &date)
    {
        ds.append();
        ds.fieldByName(QStringLiteral("CODIGO")).setAsString(code);
        ds.fieldByName(QStringLiteral("NOME")).setAsString(name);
        ds.fieldByName(QStringLiteral("PRECO")).setAsFloat(price);
        ds.fieldByName(QStringLiteral("QTDE")).setAsInteger(qty);
        ds.fieldByName(QStringLiteral("DATA")).setAsDateTime(date);
        ds.post();
    }
    QStringList codes()
    {
        QStringList out;
        // The walk ends with eof true and the cursor on the last row, so callers that need a
        // particular row must move again afterwards.
        for (ds.first(); !ds.eof(); ds.next())
            out << ds.fieldByName(QStringLiteral("CODIGO")).asString();
        return out;
    }
    DataSet ds;
};

TEST_F(MemoryDataSetTest, FieldsAreOrderedAndFoundWithoutRegardToCase)
{
    EXPECT_EQ(ds.fieldCount(), 5);
    EXPECT_EQ(ds.fieldNames().first(), QStringLiteral("CODIGO"));
    // Lookup ignores case, and it returns the very same Field object as positional access: "nome"
    // gives field 1.
    EXPECT_EQ(&ds.fieldByName(QStringLiteral("nome")), &ds.field(1));
    EXPECT_EQ(ds.findField(QStringLiteral("NADA")), nullptr);
    try {
        ds.fieldByName(QStringLiteral("NADA"));
        FAIL();
    } catch (const rtl::Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Campo 'NADA' não encontrado."));
    }
}

// eof turns true only on a next past the last row, while recNo stays at 3; last() sets eof at
// once.
TEST_F(MemoryDataSetTest, CursorWalksForwardAndBackWithDelphiFlags)
{
    EXPECT_EQ(ds.recordCount(), 3);
    ds.first();
    EXPECT_TRUE(ds.bof());
    EXPECT_FALSE(ds.eof());
    EXPECT_EQ(ds.recNo(), 1);
    ds.next();
    ds.next();
    EXPECT_FALSE(ds.eof());
    ds.next();
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), 3) << "stays on the last row";
    ds.prior();
    EXPECT_EQ(ds.recNo(), 2);
    ds.last();
    EXPECT_TRUE(ds.eof());
    ds.setRecNo(1);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("CODIGO")).asString(), QStringLiteral("003"));
    EXPECT_EQ(codes(), (QStringList{QStringLiteral("003"), QStringLiteral("001"), QStringLiteral("002")}));

    // Once the dataset is empty, first() leaves both bof and eof set, field reads give an empty
    // string, and remove has no row to act on, so it throws.
    ds.emptyDataSet();
    EXPECT_TRUE(ds.isEmpty());
    ds.first();
    EXPECT_TRUE(ds.eof() && ds.bof());
    EXPECT_EQ(ds.fieldByName(QStringLiteral("NOME")).asString(), QString());
    EXPECT_THROW(ds.remove(), rtl::Exception);
}

// As the cases show, the first LocateOptions flag lets letter case differ ("ARROZ" finds "arroz"),
// and the second lets the value match the start of the field ("Fei" finds "Feijão").
TEST_F(MemoryDataSetTest, LocateMatchesKeysWithOptions)
{
    struct Case {
        QString fields;
        QVariantList values;
        LocateOptions options;
        QString found; // "" = not found
    };
    // Several keys are joined with ';' and matched in order. Text values are converted with a
    // decimal comma, so "21,9" matches 21.9. A bare QDate matches 003's midnight DATA, and "abc"
    // against an integer field is simply not found rather than an error.
    const Case cases[] = {
        {QStringLiteral("CODIGO"), {QStringLiteral("002")}, {}, QStringLiteral("002")},
        {QStringLiteral("nome"), {QStringLiteral("ARROZ")}, {}, QString()},
        {QStringLiteral("nome"), {QStringLiteral("ARROZ")}, {true, false}, QStringLiteral("001")},
        {QStringLiteral("NOME"), {QStringLiteral("Fei")}, {false, true}, QStringLiteral("002")},
        {QStringLiteral("NOME"), {QStringLiteral("fei")}, {true, true}, QStringLiteral("002")},
        {QStringLiteral("QTDE;PRECO"), {3, 8}, {}, QStringLiteral("002")},
        {QStringLiteral("QTDE;PRECO"),
         {QStringLiteral("3"), QStringLiteral("21,9")},
         {},
         QStringLiteral("001")},
        {QStringLiteral("DATA"), {QVariant()}, {}, QStringLiteral("002")},
        {QStringLiteral("DATA"), {QDate(2025, 1, 2)}, {}, QStringLiteral("003")},
        {QStringLiteral("QTDE"), {QStringLiteral("abc")}, {}, QString()},
    };
    for (const Case &c : cases) {
        // Each case starts on the last row, so a failed locate can be seen to leave recNo at 3.
        ds.last();
        const bool found = ds.locate(c.fields, c.values, c.options);
        EXPECT_EQ(found, !c.found.isEmpty()) << c.fields.toStdString();
        if (found)
            EXPECT_EQ(ds.fieldByName(QStringLiteral("CODIGO")).asString(), c.found) << c.fields.toStdString();
        else
            EXPECT_EQ(ds.recNo(), 3) << "the cursor stays where it was";
    }
}

TEST_F(MemoryDataSetTest, EditPostCancelAndRemoveFollowDelphiStates)
{
    EXPECT_EQ(ds.state(), DataSet::Browse);
    EXPECT_THROW(ds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("x")), rtl::Exception)
        << "not in edit mode";

    ds.first();
    ds.edit();
    EXPECT_EQ(ds.state(), DataSet::Edit);
    ds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Sal"));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Sal"));
    ds.cancel();
    EXPECT_EQ(ds.fieldByName(QStringLiteral("NOME")).asString(), QStringLiteral("Açúcar"));

    ds.edit();
    ds.fieldByName(QStringLiteral("QTDE")).setAsString(QStringLiteral(""));
    ds.next(); // moving posts
    EXPECT_EQ(ds.state(), DataSet::Browse);
    ds.first();
    EXPECT_TRUE(ds.fieldByName(QStringLiteral("QTDE")).isNull()) << "empty text clears a number";

    ds.setRecNo(2);
    // insert opens the new row at the current position (recNo 2), but recordCount leaves it out
    // until post.
    ds.insert();
    EXPECT_EQ(ds.state(), DataSet::Insert);
    EXPECT_EQ(ds.recNo(), 2);
    EXPECT_EQ(ds.recordCount(), 3) << "the unposted row is not counted";
    ds.cancel();
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(ds.recNo(), 2) << "back on the row that was current";
    EXPECT_EQ(ds.fieldByName(QStringLiteral("CODIGO")).asString(), QStringLiteral("001"));
    ds.append();
    ds.cancel();
    EXPECT_EQ(ds.recNo(), 3) << "after append: the last row";

    ds.setRecNo(2);
    // Removing row 2 (001) leaves the cursor on the row that followed it, 002.
    ds.remove();
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("CODIGO")).asString(), QStringLiteral("002"));
    // All three fixture rows count as inserts; removing one of them drops its entry altogether,
    // leaving 2.
    EXPECT_EQ(ds.changeCount(), 2) << "an inserted row that goes again leaves nothing to write";
    ds.mergeChangeLog();
    EXPECT_EQ(ds.changeCount(), 0);
    ds.first();
    // After the merge the rows are 003 and 002. This removes 003, and the edit then modifies 002:
    // two logged changes, and cancelUpdates brings both rows back.
    ds.remove();
    ds.edit();
    ds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("Feijão preto"));
    ds.post();
    EXPECT_EQ(ds.changeCount(), 2) << "one removed, one modified";
    ds.cancelUpdates();
    EXPECT_EQ(ds.changeCount(), 0);
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_TRUE(ds.locate(QStringLiteral("NOME"), QStringLiteral("Feijão")));

    // Edit on an empty dataset inserts.
    ds.emptyDataSet();
    ds.edit();
    EXPECT_EQ(ds.state(), DataSet::Insert);
    ds.cancel();

    // Required and read-only fields.
    ds.fieldByName(QStringLiteral("CODIGO")).setRequired(true);
    // CODIGO is now required and the appended row leaves it null, so post throws.
    ds.append();
    EXPECT_THROW(ds.post(), rtl::Exception);
    ds.cancel();
    ds.fieldByName(QStringLiteral("NOME")).setReadOnly(true);
    ds.append();
    // A read-only field refuses a setter even in Insert state.
    EXPECT_THROW(ds.fieldByName(QStringLiteral("NOME")).setAsString(QStringLiteral("x")), rtl::Exception);
    ds.cancel();
}

TEST_F(MemoryDataSetTest, FieldConversionsFollowDelphi)
{
    ds.first();
    ds.edit();
    Field &price = ds.fieldByName(QStringLiteral("PRECO"));
    // Text uses a decimal comma, so "1,5" is 1.5 while "1.5" is refused. asInteger rounds, so 1.5
    // gives 2.
    price.setAsString(QStringLiteral("1,5"));
    EXPECT_DOUBLE_EQ(price.asFloat(), 1.5);
    EXPECT_EQ(price.asString(), QStringLiteral("1,5"));
    EXPECT_EQ(price.asInteger(), 2);
    EXPECT_THROW(price.setAsString(QStringLiteral("1.5")), rtl::Exception);
    Field &name = ds.fieldByName(QStringLiteral("NOME"));
    // A string field holding numeric text converts to float. Going the other way, 0.1 + 0.2 is
    // written as "0,3", not as its long binary expansion.
    name.setAsString(QStringLiteral("12,5"));
    EXPECT_DOUBLE_EQ(name.asFloat(), 12.5);
    name.setAsFloat(0.1 + 0.2);
    EXPECT_EQ(name.asString(), QStringLiteral("0,3"));
    name.setAsString(QStringLiteral("abc"));
    EXPECT_THROW(name.asInteger(), rtl::Exception);
    Field &date = ds.fieldByName(QStringLiteral("DATA"));
    // Dates are read day first, so "05/06/2024" is 5 June; text without a time gives midnight.
    date.setAsString(QStringLiteral("05/06/2024"));
    EXPECT_EQ(date.asDateTime(), QDateTime(QDate(2024, 6, 5), QTime(0, 0)));
    date.setAsString(QStringLiteral("05/06/2024 13:14:15"));
    EXPECT_EQ(date.asString(), QStringLiteral("05/06/2024 13:14:15"));
    date.clear();
    // A cleared date reads as 0 through asInteger and as an invalid QDateTime.
    EXPECT_EQ(date.asInteger(), 0);
    EXPECT_FALSE(date.asDateTime().isValid());
    for (const QVariant &none : {QVariant(QDate()), QVariant(QDateTime())}) {
        date.setValue(QDateTime(QDate(2024, 1, 1), QTime(0, 0)));
        date.setValue(none); // Qt 6 does not call these null; the field does
        EXPECT_TRUE(date.isNull()) << none.typeName();
    }
    ds.cancel();
}

// A number taken as a date (days since 30/12/1899) must be one: outside the years 1 to 9999 it is
// "não é uma data válida", never a conversion out of range.
TEST_F(MemoryDataSetTest, NumbersAsDatesAreCheckedForTheirRange)
{
    // Worked bounds: 45658.5 is 2025-01-01 at 12:00, -693593 is 0001-01-01, and 2958465 is
    // 9999-12-31; one day beyond either end, huge values, infinities and NaN are all refused.
    const double infinito = std::numeric_limits<double>::infinity();
    const struct {
        double dias;
        QDateTime data; // invalid: refused
    } casos[] = {
        {45658.5, QDateTime(QDate(2025, 1, 1), QTime(12, 0))},
        {-693593.0, QDateTime(QDate(1, 1, 1), QTime(0, 0))},
        {2958465.0, QDateTime(QDate(9999, 12, 31), QTime(0, 0))},
        {2958466.0, {}},
        {-693594.0, {}},
        {1e8, {}},
        {-1e8, {}},
        {1e15, {}},
        {-1e15, {}},
        {1e300, {}},
        {infinito, {}},
        {-infinito, {}},
        {std::numeric_limits<double>::quiet_NaN(), {}},
    };
    ds.first();
    ds.edit();
    Field &date = ds.fieldByName(QStringLiteral("DATA"));
    Field &price = ds.fieldByName(QStringLiteral("PRECO"));
    for (const auto &c : casos) {
        SCOPED_TRACE(c.dias);
        // The float field takes every value, including infinity and NaN, so its asDateTime faces
        // the same numbers as the date field's setAsFloat.
        price.setAsFloat(c.dias);
        if (c.data.isValid()) {
            date.setAsFloat(c.dias);
            EXPECT_EQ(date.asDateTime(), c.data);
            EXPECT_EQ(price.asDateTime(), c.data);
            continue;
        }
        // Both paths must fail the same way: writing the number into the date field, and reading
        // the float field as a date.
        for (const auto &converte : {std::function<void()>([&] { date.setAsFloat(c.dias); }),
                                     std::function<void()>([&] { (void)price.asDateTime(); })}) {
            try {
                converte();
                ADD_FAILURE() << "no error";
            } catch (const rtl::Exception &e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("não é uma data válida")))
                    << e.message().toStdString();
            }
        }
    }
    ds.cancel();
}

TEST_F(MemoryDataSetTest, DisplayTextUsesFormatsMasksAndScale)
{
    ds.first();
    Field &price = ds.fieldByName(QStringLiteral("PRECO"));
    Field &date = ds.fieldByName(QStringLiteral("DATA"));
    Field &code = ds.fieldByName(QStringLiteral("CODIGO"));
    // With no format, a float shows with a decimal comma, and a midnight date shows with no time
    // part.
    EXPECT_EQ(price.displayText(), QStringLiteral("4,5"));
    EXPECT_EQ(date.displayText(), QStringLiteral("02/01/2025")) << "no time part";
    // With "#,##0.00", thousands take a dot and decimals a comma, rounded to two places:
    // 1234.5599999999999 gives "1.234,56".
    price.setDisplayFormat(QStringLiteral("#,##0.00"));
    EXPECT_EQ(price.displayTextOf(1234.5), QStringLiteral("1.234,50"));
    EXPECT_EQ(price.displayTextOf(1234.5599999999999), QStringLiteral("1.234,56"));
    // In this format "nn" gives the minutes, so 08:30 shows as "08:30".
    date.setDisplayFormat(QStringLiteral("dd/mm/yy hh:nn"));
    EXPECT_EQ(date.displayTextOf(QDateTime(QDate(2025, 1, 1), QTime(8, 30))),
              QStringLiteral("01/01/25 08:30"));
    // The mask changes only the display ("003" shows as "0.03"); asString still returns the stored
    // text.
    code.setEditMask(QStringLiteral("9.99;0;_"));
    EXPECT_EQ(code.displayText(), QStringLiteral("0.03"));
    EXPECT_EQ(code.asString(), QStringLiteral("003"));
    ds.setRecNo(3);
    EXPECT_EQ(date.displayText(), QString()) << "NULL";
    // Numeric fields align right and string fields align left. With no label set, displayLabel is
    // the field name.
    EXPECT_EQ(price.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(code.alignment() & Qt::AlignHorizontal_Mask, Qt::AlignLeft);
    EXPECT_EQ(price.displayLabel(), QStringLiteral("PRECO"));
}

TEST_F(MemoryDataSetTest, IndexSortsAscendingOrDescendingAndKeepsTheCurrentRow)
{
    ds.setRecNo(2); // 001
    // Setting an index keeps the cursor on the row that was current (001) while the rows are
    // reordered.
    ds.setIndexFieldNames(QStringLiteral("CODIGO"));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("CODIGO")).asString(), QStringLiteral("001"));
    EXPECT_EQ(codes(), (QStringList{QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")}));
    // QTDE values are 3, 3 and 10, so 001 and 002 tie and CODIGO breaks the tie.
    ds.setIndexFieldNames(QStringLiteral("QTDE;CODIGO"));
    EXPECT_EQ(codes(), (QStringList{QStringLiteral("001"), QStringLiteral("002"), QStringLiteral("003")}));
    // With true on both keys the order is reversed: 003 (QTDE 10) first, then 002 before 001
    // within QTDE 3.
    ds.setSortKeys({{QStringLiteral("QTDE"), true}, {QStringLiteral("CODIGO"), true}});
    EXPECT_EQ(codes(), (QStringList{QStringLiteral("003"), QStringLiteral("002"), QStringLiteral("001")}));
    // A posted row takes its place in the order.
    ds.setIndexFieldNames(QStringLiteral("CODIGO"));
    // The posted row "000" takes its sorted place at the head, and the cursor follows it to recNo
    // 1.
    add(QStringLiteral("000"), QStringLiteral("Sal"), 1, 1, QDateTime());
    EXPECT_EQ(ds.recNo(), 1);
    EXPECT_EQ(codes().first(), QStringLiteral("000"));
    EXPECT_THROW(ds.setIndexFieldNames(QStringLiteral("NADA")), rtl::Exception);
}

TEST_F(MemoryDataSetTest, ModelShowsVisibleFieldsAndFollowsChanges)
{
    DataSetModel model(&ds);
    // Hiding QTDE leaves the columns CODIGO, NOME, PRECO and DATA, so DATA is column 3; columnOf
    // ignores case.
    ds.fieldByName(QStringLiteral("QTDE")).setVisible(false);
    ds.fieldByName(QStringLiteral("NOME")).setDisplayLabel(QStringLiteral("Descrição"));
    EXPECT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Descrição"));
    // Model rows follow dataset order, and cells hold each field's display text, so PRECO shows
    // "4,5".
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), QStringLiteral("arroz"));
    EXPECT_EQ(model.data(model.index(0, 2)).toString(), QStringLiteral("4,5"));
    EXPECT_EQ(model.data(model.index(0, 2), Qt::TextAlignmentRole).value<Qt::Alignment>() &
                  Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    EXPECT_EQ(model.columnOf(QStringLiteral("data")), 3);

    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
    // After add the cursor sits on the new row 004, so the following remove takes that row out and
    // emits rowsRemoved once.
    add(QStringLiteral("004"), QStringLiteral("Sal"), 1, 1, QDateTime());
    EXPECT_EQ(inserted.count(), 1);
    EXPECT_EQ(model.rowCount(), 4);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(model.data(model.index(3, 1)).toString(), QStringLiteral("Sal"));
    ds.remove();
    EXPECT_EQ(removed.count(), 1);
    EXPECT_EQ(model.rowCount(), 3);
    // Reordering resets the model rather than moving rows, and closing the dataset leaves the
    // model with no rows.
    ds.setIndexFieldNames(QStringLiteral("CODIGO"));
    EXPECT_GE(reset.count(), 1);
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), QStringLiteral("001"));
    ds.close();
    EXPECT_EQ(model.rowCount(), 0);
}

} // namespace
