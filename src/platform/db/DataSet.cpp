/*
 * Keeps a table of rows in memory behind a cursor with four states: Inactive, Browse, Edit and
 * Insert. Field lookup, open and close, cursor moves, locate, editing, sorting and the change log
 * all work on m_rows, m_current and a single edit buffer, m_buffer. Each change to the row set is
 * wrapped in an "about to" signal and a matching "done" signal so that attached views can follow
 * it. Cursor moves, locate and sorting first post any pending edit through checkBrowse. Subclasses
 * supply rows through setRows, appendRows and fetchPacket, and hook into posting and removal
 * through beforePostRow and beforeRemoveRow.
 */
#include "platform/db/DataSet.h"

#include "platform/rtl/Exception.h"

#include <algorithm>
#include <numeric>

namespace db
{

DataSet::DataSet(QObject *parent) : QObject(parent) {}

DataSet::~DataSet() = default;

// --- fields ---

Field *DataSet::findField(const QString &name) const
{
    // Reuses fieldIndex, so it matches names in the same trimmed, case-insensitive way; for
    // example " code " finds a field named "CODE".
    const int i = fieldIndex(name);
    return i < 0 ? nullptr : m_fields[size_t(i)].get();
}

int DataSet::fieldIndex(const QString &name) const
{
    // Only the searched name is trimmed, not the stored field names. If two fields differ only in
    // case, the one with the lower index wins.
    const QString key = name.trimmed();
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i]->name().compare(key, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

Field &DataSet::fieldByName(const QString &name) const
{
    if (Field *f = findField(name))
        return *f;
    // Throwing here is what makes locate and setSortKeys reject an unknown field name.
    throw rtl::Exception(QStringLiteral("Campo '%1' não encontrado.").arg(name));
}

QStringList DataSet::fieldNames() const
{
    QStringList names;
    for (const auto &f : m_fields)
        names << f->name();
    return names;
}

Field &DataSet::addField(const QString &name, FieldType type, int size, int scale)
{
    // A field's index is its position at creation, and currentValue and valueAt use it to pick the
    // column inside each row's values. Fields leave only through clearFields, so the indexes stay
    // 0..n-1.
    m_fields.push_back(std::make_unique<Field>(this, int(m_fields.size()), name, type, size, scale));
    return *m_fields.back();
}

void DataSet::clearFields()
{
    m_fields.clear();
}

// --- in-memory definition ---

void DataSet::addFieldDef(const QString &name, FieldType type, int size, int scale)
{
    // Definitions are neither checked nor used until createDataSet turns them into fields.
    m_defs.append({name, type, size, scale});
}

void DataSet::clearFieldDefs()
{
    m_defs.clear();
}

void DataSet::createDataSet()
{
    // Closing first lets an open dataset signal its own reset before the fields are rebuilt; when
    // the dataset is already inactive, close does nothing.
    close();
    emit aboutToReset();
    clearFields();
    for (const FieldDef &d : m_defs)
        addField(d.name, d.type, d.size, d.scale);
    // A new dataset starts with no rows, cursor -1, both bof and eof true, and an empty
    // deleted-row log.
    m_rows.clear();
    m_deleted.clear();
    m_state = Browse;
    m_current = -1;
    m_bof = m_eof = true;
    emit dataReset();
    // fieldsChanged follows dataReset, so a model that rebuilds its columns on it already sees the
    // new fields.
    emit fieldsChanged();
    emit stateChanged(m_state);
    emit currentRowChanged(m_current);
}

void DataSet::emptyDataSet()
{
    checkActive();
    // An empty setRows also drops the deleted-row log and any edit buffer, and sets Browse
    // directly, so a pending edit is discarded rather than posted.
    setRows({});
}

// --- open / close ---

void DataSet::open()
{
    if (isActive())
        return;
    // The base doOpen only builds the empty dataset from the definitions; subclasses override it
    // to load rows.
    doOpen();
}

void DataSet::doOpen()
{
    createDataSet();
}

void DataSet::close()
{
    if (!isActive())
        return;
    emit aboutToReset();
    // doClose runs between aboutToReset and dataReset, while views are still in their reset.
    doClose();
    m_rows.clear();
    // An unposted edit and the whole change log are thrown away without calling any hook.
    m_deleted.clear();
    m_buffer.clear();
    m_current = -1;
    m_bof = m_eof = true;
    m_state = Inactive;
    emit dataReset();
    emit stateChanged(m_state);
    emit currentRowChanged(m_current);
}

void DataSet::setRows(std::vector<Row> rows)
{
    emit aboutToReset();
    m_rows = std::move(rows);
    m_deleted.clear();
    m_buffer.clear();
    m_state = Browse;
    m_current = -1;
    // m_current is -1 during the sort, so resortRows follows no row, and the cursor then lands on
    // row 0 of the sorted order.
    if (!m_sortKeys.isEmpty())
        resortRows();
    m_current = m_rows.empty() ? -1 : 0;
    // After setRows bof is always true and eof is true only when there are no rows.
    m_bof = true;
    m_eof = m_rows.empty();
    emit dataReset();
    emit stateChanged(m_state);
    emit currentRowChanged(m_current);
}

void DataSet::appendRows(std::vector<Row> rows)
{
    // An empty batch emits no signals.
    if (rows.empty())
        return;
    // When sort keys are set, appended rows can land anywhere in the order, so a full reset
    // replaces the range signals, and resortRows carries m_current to wherever the current row
    // ends up.
    if (!m_sortKeys.isEmpty()) {
        // A sorted dataset takes the new rows into its order.
        emit aboutToReset();
        const int current = m_current;
        for (Row &r : rows)
            m_rows.push_back(std::move(r));
        m_current = current;
        resortRows();
        emit dataReset();
        emit currentRowChanged(m_current);
        return;
    }
    // For example, 10 rows plus 5 fetched gives first 10 and last 14, which are the bounds a model
    // passes to beginInsertRows.
    const int first = int(m_rows.size());
    const int last = first + int(rows.size()) - 1;
    emit rowsAboutToBeAppended(first, last);
    for (Row &r : rows)
        m_rows.push_back(std::move(r));
    // A dataset that was empty gets its cursor on the first fetched row, and eof is cleared
    // because rows now follow.
    if (m_current < 0)
        m_current = 0;
    m_eof = false;
    emit rowsAppended(first, last);
}

void DataSet::fetchRest()
{
    // Loops until the subclass reports no more rows. The base fetchPacket returns false, so for an
    // in-memory dataset this returns at once.
    while (fetchPacket()) {
    }
}

void DataSet::checkActive() const
{
    if (!isActive())
        throw rtl::Exception(QStringLiteral("Operação não permitida em um conjunto de dados fechado."));
}

void DataSet::checkBrowse() const
{
    // Posts a pending edit. If post throws (a required field is null, or beforePostRow throws),
    // the move that called checkBrowse is abandoned with the edit still open. The const_cast lets
    // const-declared callers trigger the post.
    if (isEditing())
        const_cast<DataSet *>(this)->post();
}

void DataSet::setState(State state)
{
    // stateChanged is emitted only for a real change of state.
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

// --- cursor ---

void DataSet::moveTo(int row)
{
    const int old = m_current;
    // Clamps into range: with 5 rows, moveTo(9) lands on 4 and moveTo(-3) on 0; with no rows the
    // cursor is -1. It leaves bof and eof alone, and each caller sets them.
    m_current = m_rows.empty() ? -1 : std::clamp(row, 0, int(m_rows.size()) - 1);
    if (m_current != old)
        emit currentRowChanged(m_current);
}

void DataSet::first()
{
    checkActive();
    checkBrowse();
    // bof becomes true even when there are rows; eof becomes true only when the dataset is empty.
    moveTo(0);
    m_bof = true;
    m_eof = m_rows.empty();
}

void DataSet::next()
{
    checkActive();
    checkBrowse();
    // At the last loaded row, next asks for one more packet before deciding on eof, so an
    // on-demand result grows as the cursor walks through it.
    if (m_current + 1 >= int(m_rows.size()))
        fetchPacket();
    // When there is still no next row, the cursor stays put and only eof changes; for example,
    // with 3 rows at index 2 the cursor stays at 2 and eof becomes true.
    if (m_current + 1 >= int(m_rows.size())) {
        m_eof = true;
    } else {
        moveTo(m_current + 1);
        m_eof = false;
    }
    m_bof = m_rows.empty();
}

void DataSet::prior()
{
    checkActive();
    checkBrowse();
    // On the first row, prior only sets bof and does not move.
    if (m_current <= 0) {
        m_bof = true;
    } else {
        moveTo(m_current - 1);
        m_bof = false;
    }
    m_eof = m_rows.empty();
}

void DataSet::last()
{
    checkActive();
    checkBrowse();
    // Fetching every packet first makes last reach the true end of an on-demand result, not just
    // the end of what is loaded so far.
    fetchRest();
    moveTo(int(m_rows.size()) - 1);
    m_eof = true;
    m_bof = m_rows.empty();
}

int DataSet::recordCount() const
{
    // In Insert state the new row is already stored, so it is not counted: 4 stored rows with one
    // being inserted gives 3. rowCount does not subtract it.
    return int(m_rows.size()) - (m_state == Insert ? 1 : 0);
}

void DataSet::setRecNo(int recNo)
{
    // recNo is 1-based, so recNo 0 becomes row -1, which moveTo clamps to 0.
    setCurrentRow(recNo - 1);
}

void DataSet::setCurrentRow(int row)
{
    checkActive();
    checkBrowse();
    // Fetches packets until the requested row exists or the source runs out; moveTo then clamps
    // whatever row is left.
    while (row >= int(m_rows.size()) && fetchPacket()) {
    }
    moveTo(row);
    // After positioning, bof and eof are both false unless the dataset is empty.
    m_bof = m_eof = m_rows.empty();
}

bool DataSet::locate(const QString &fieldNames, const QVariantList &values, LocateOptions options)
{
    checkActive();
    checkBrowse();
    // Empty segments are dropped, so "A;;B" gives two names. Names are trimmed later by
    // fieldIndex.
    const QStringList names = fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    if (names.size() != values.size())
        throw rtl::Exception(
            QStringLiteral("Locate: %1 campo(s) e %2 valor(es).").arg(names.size()).arg(values.size()));
    struct Key {
        const Field *field;
        QVariant value;
        bool text;
    };
    QList<Key> keys;
    for (int i = 0; i < names.size(); ++i) {
        // An unknown field name throws here, before any row is looked at.
        const Field &f = fieldByName(names[i]);
        QVariant v;
        try {
            // Each search value goes through the field's coerce before the comparison. If coerce
            // throws, locate returns false and the cursor does not move.
            v = f.coerce(values[i]);
        } catch (const rtl::Exception &) {
            return false; // a key that the field cannot hold matches nothing
        }
        keys.append({&f, v, f.isText()});
    }
    // Every packet is fetched so that the search covers the whole result.
    fetchRest();
    const Qt::CaseSensitivity cs = options.caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        bool match = true;
        for (const Key &k : keys) {
            const QVariant &v = m_rows[r].values[k.field->index()];
            // Null matches only null: a null key finds rows whose value is null, and a non-null
            // key never matches a null row value.
            if (k.value.isNull() || v.isNull()) {
                match = k.value.isNull() == v.isNull();
            } else if (k.text) {
                QString a = v.toString(), b = k.value.toString();
                if (k.field->type() ==
                    FieldType::FixedChar) { // CHAR compares as SQL does: trailing blanks ignored
                    while (a.endsWith(QLatin1Char(' ')))
                        a.chop(1);
                    while (!options.partialKey && b.endsWith(QLatin1Char(' ')))
                        b.chop(1);
                }
                // A partial key matches any value that starts with it; for example "Jo" finds
                // "John".
                match = options.partialKey ? a.startsWith(b, cs) : a.compare(b, cs) == 0;
            } else {
                // Non-text values use QVariant equality on the coerced key.
                match = v == k.value;
            }
            if (!match)
                break;
        }
        if (match) {
            // The first matching row in the current order wins, and both bof and eof are cleared.
            moveTo(int(r));
            m_bof = m_eof = false;
            return true;
        }
    }
    // When no row matches, the cursor stays where it was.
    return false;
}

bool DataSet::locate(const QString &fieldName, const QVariant &value, LocateOptions options)
{
    return locate(fieldName, QVariantList{value}, options);
}

// --- values ---

QVariant DataSet::currentValue(int field) const
{
    // While editing, a field reads from the buffer, so unposted changes are visible through the
    // field.
    if (isEditing())
        return m_buffer.value(field);
    // An invalid cursor gives a null value, and so does a field index outside the row, through
    // QList::value.
    if (m_current < 0 || m_current >= int(m_rows.size()))
        return QVariant();
    return m_rows[size_t(m_current)].values.value(field);
}

void DataSet::setCurrentValue(int field, const QVariant &value)
{
    if (!isEditing())
        throw rtl::Exception(QStringLiteral("O conjunto de dados não está em modo de edição ou inserção."));
    const Field &f = *m_fields[size_t(field)];
    // A read-only field is refused before the buffer is touched.
    if (f.isReadOnly())
        throw rtl::Exception(QStringLiteral("O campo '%1' não pode ser modificado.").arg(f.name()));
    // Only the buffer changes; the row itself changes at post. rowChanged lets views repaint the
    // row from the buffer through valueAt.
    m_buffer[field] = value;
    emit rowChanged(m_current);
}

QVariant DataSet::valueAt(int row, int field) const
{
    // The row under the cursor is read from the buffer while editing, so views show unposted
    // values.
    if (isEditing() && row == m_current)
        return m_buffer.value(field);
    if (row < 0 || row >= int(m_rows.size()))
        return QVariant();
    return m_rows[size_t(row)].values.value(field);
}

const QList<QVariant> *DataSet::editOriginal() const
{
    // Returns null in every state but Edit, including Insert.
    if (m_state != Edit)
        return nullptr;
    const Row &r = m_rows[size_t(m_current)];
    // A Modified row returns the values from before its first change. Any other edited row returns
    // its values, which stay unchanged until post.
    return r.status == RowStatus::Modified ? &r.original : &r.values;
}

// --- editing ---

void DataSet::append()
{
    checkActive();
    checkBrowse();
    // Every packet is fetched first, so the new row goes after every row of an on-demand result.
    fetchRest();
    const int row = int(m_rows.size());
    emit rowAboutToBeInserted(row);
    Row r;
    // The new row holds one null per field and is stored at once so views can show it; the buffer
    // starts as a copy of it.
    r.values = QList<QVariant>(fieldCount());
    r.status = RowStatus::Inserted;
    m_rows.push_back(r);
    m_buffer = r.values;
    m_state = Insert;
    emit rowInserted(row);
    // The cursor moves only after rowInserted, once the model already knows the row.
    moveTo(row);
    m_bof = m_eof = false;
    emit stateChanged(m_state);
}

void DataSet::insert()
{
    checkActive();
    checkBrowse();
    // The new row goes at the cursor's index, pushing the current row down; on an empty dataset
    // (cursor -1) it goes at 0.
    const int row = std::max(m_current, 0);
    emit rowAboutToBeInserted(row);
    Row r;
    r.values = QList<QVariant>(fieldCount());
    r.status = RowStatus::Inserted;
    m_rows.insert(m_rows.begin() + row, r);
    m_buffer = r.values;
    m_state = Insert;
    emit rowInserted(row);
    // The new row takes the old row's index, so resetting m_current to -1 makes moveTo emit
    // currentRowChanged anyway.
    m_current = -1;
    moveTo(row);
    m_bof = m_eof = false;
    emit stateChanged(m_state);
}

void DataSet::edit()
{
    checkActive();
    if (isEditing())
        return;
    // Editing an empty dataset starts an append instead.
    if (m_rows.empty()) {
        append();
        return;
    }
    // The buffer starts as a copy of the current row, and the row stays untouched until post.
    m_buffer = m_rows[size_t(m_current)].values;
    setState(Edit);
}

void DataSet::post()
{
    if (!isEditing())
        return;
    // Required fields are checked before the hook. A throw from either keeps the state and the
    // buffer, so the user can fix the values and post again.
    for (const auto &f : m_fields)
        if (f->isRequired() && m_buffer.value(f->index()).isNull())
            throw rtl::Exception(QStringLiteral("O campo '%1' precisa ter um valor.").arg(f->displayLabel()));
    beforePostRow();
    Row &r = m_rows[size_t(m_current)];
    // Without a change log, the row simply takes the buffer and is marked Unchanged.
    if (!keepsChangeLog()) {
        r.values = m_buffer;
        r.original.clear();
        r.status = RowStatus::Unchanged;
    } else if (m_state == Edit) {
        if (m_buffer != r.values) {
            // Only the first change takes a snapshot of the original values. Editing A to B and
            // then B to C leaves original A and values C. An edit that changes nothing leaves the
            // status alone.
            if (r.status == RowStatus::Unchanged) {
                r.original = r.values;
                r.status = RowStatus::Modified;
            }
            r.values = m_buffer;
        }
    } else {
        // A posted insert keeps the Inserted status, so the log still counts it as new.
        r.values = m_buffer;
    }
    m_buffer.clear();
    setState(Browse);
    emit rowChanged(m_current);
    // A sorted dataset re-sorts after each post, and the cursor follows the posted row.
    if (!m_sortKeys.isEmpty())
        resort();
}

void DataSet::cancel()
{
    if (!isEditing())
        return;
    if (m_state == Insert) {
        const int row = m_current;
        m_buffer.clear();
        // The state is set directly, so stateChanged is emitted only after the row is gone and the
        // cursor is placed.
        m_state = Browse;
        emit rowAboutToBeRemoved(row);
        m_rows.erase(m_rows.begin() + row);
        emit rowRemoved(row);
        // Back on the row that was current: the one the new row went before (the last one after append).
        m_current = -1;
        // moveTo clamps, so after an append the row index equals the new size and the cursor lands
        // on the last row.
        moveTo(row);
        m_bof = m_eof = m_rows.empty();
        emit stateChanged(m_state);
        return;
    }
    // Cancelling an Edit discards the buffer and leaves the row as it was; rowChanged repaints the
    // buffered values away.
    m_buffer.clear();
    setState(Browse);
    emit rowChanged(m_current);
}

void DataSet::remove()
{
    checkActive();
    // Removing the row being inserted is the same as cancelling the insert.
    if (m_state == Insert) {
        cancel();
        return;
    }
    if (m_rows.empty())
        throw rtl::Exception(QStringLiteral("Operação não permitida em um conjunto de dados vazio."));
    // A pending edit is discarded, not posted, before the row goes.
    if (m_state == Edit) {
        m_buffer.clear();
        setState(Browse);
    }
    beforeRemoveRow();
    const int row = m_current;
    Row &r = m_rows[size_t(row)];
    // The log keeps the values a source would recognize, which for a Modified row are its
    // originals. An Inserted row disappears without a trace.
    if (keepsChangeLog() && r.status != RowStatus::Inserted)
        m_deleted.push_back(r.status == RowStatus::Modified ? r.original : r.values);
    emit rowAboutToBeRemoved(row);
    m_rows.erase(m_rows.begin() + row);
    emit rowRemoved(row);
    // Setting m_current to -1 makes moveTo emit currentRowChanged even when the index stays the
    // same.
    m_current = -1;
    // The cursor stays at the same index, which now holds the next row. Removing index 2 of 3 rows
    // moves it to 1; removing the only row leaves it at -1.
    moveTo(std::min(row, int(m_rows.size()) - 1));
    m_bof = m_rows.empty();
    m_eof = m_rows.empty();
}

// --- sorting ---

void DataSet::setIndexFieldNames(const QString &names)
{
    QList<SortKey> keys;
    // Every name is trimmed and ascending. An empty string gives no keys, which setSortKeys stores
    // without re-sorting.
    for (const QString &n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        keys.append({n.trimmed(), false});
    setSortKeys(keys);
}

QString DataSet::indexFieldNames() const
{
    QStringList names;
    for (const SortKey &k : m_sortKeys)
        names << k.field;
    return names.join(QLatin1Char(';'));
}

void DataSet::setSortKeys(const QList<SortKey> &keys)
{
    // Names are checked only once fields exist or the dataset is active. Before that any name is
    // accepted, and lessThan skips names it cannot find.
    for (const SortKey &k : keys)
        if (isActive() || !m_fields.empty())
            fieldByName(k.field); // unknown names fail here
    // The keys are stored only after every name has been checked, so a throw keeps the previous
    // keys.
    m_sortKeys = keys;
    if (isActive() && !m_sortKeys.isEmpty()) {
        checkBrowse();
        resort();
    }
}

bool DataSet::lessThan(const QList<QVariant> &a, const QList<QVariant> &b) const
{
    for (const SortKey &k : m_sortKeys) {
        // The field is looked up on every comparison, and a key whose field is missing does not
        // affect the order.
        const int i = fieldIndex(k.field);
        if (i < 0)
            continue;
        const QVariant &x = a[i];
        const QVariant &y = b[i];
        int c;
        if (x.isNull() || y.isNull())
            c = int(!x.isNull()) - int(!y.isNull()); // NULL first
        else if (x.typeId() == QMetaType::QString)
            c = QString::localeAwareCompare(x.toString(), y.toString());
        else
            c = QVariant::compare(x, y) == QPartialOrdering::Less      ? -1
                : QVariant::compare(x, y) == QPartialOrdering::Greater ? 1
                                                                       : 0;
        if (c != 0)
            return k.descending ? c > 0 : c < 0;
    }
    // Rows equal on every key are not less than each other, so stable_sort keeps their previous
    // order.
    return false;
}

void DataSet::resortRows()
{
    // Sorts a permutation of indexes and then moves each row once. The sort is stable, so equal
    // rows keep their relative order.
    std::vector<size_t> order(m_rows.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return lessThan(m_rows[a].values, m_rows[b].values); });
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    int current = -1;
    for (size_t i = 0; i < order.size(); ++i) {
        // Follows the current row to its new position: if row 0 sorts to position 2, m_current
        // becomes 2. With m_current -1 no row is followed and the cursor stays -1.
        if (int(order[i]) == m_current)
            current = int(i);
        sorted.push_back(std::move(m_rows[order[i]]));
    }
    m_rows = std::move(sorted);
    m_current = current;
}

void DataSet::resort()
{
    emit aboutToReset();
    const int old = m_current;
    resortRows();
    emit dataReset();
    // currentRowChanged is emitted only when the current row's position really changed.
    if (m_current != old)
        emit currentRowChanged(m_current);
}

// --- change log ---

int DataSet::changeCount() const
{
    // Counts each deleted row plus each row that is not Unchanged, including an insert that is
    // still being edited.
    int n = int(m_deleted.size());
    for (const Row &r : m_rows)
        n += r.status != RowStatus::Unchanged ? 1 : 0;
    return n;
}

void DataSet::acceptRow(int row)
{
    Row &r = m_rows[size_t(row)];
    r.status = RowStatus::Unchanged;
    // The snapshot is dropped, so a later edit takes a new one from the accepted values.
    r.original.clear();
}

void DataSet::acceptDeleted(const QList<int> &indexes)
{
    QList<int> sorted = indexes;
    // Erasing from the highest index down keeps the remaining indexes valid: for [1, 3], 3 is
    // erased, then 1.
    std::sort(sorted.begin(), sorted.end(), std::greater<int>());
    for (int i : sorted)
        m_deleted.erase(m_deleted.begin() + i);
}

void DataSet::mergeChangeLog()
{
    for (size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].status != RowStatus::Unchanged &&
            !(isEditing() && int(i) == m_current && m_state == Insert))
            acceptRow(int(i));
    m_deleted.clear();
}

void DataSet::cancelUpdates()
{
    checkActive();
    // A pending edit is cancelled first, which removes the row of an ongoing insert before the
    // rebuild.
    if (isEditing())
        cancel();
    std::vector<Row> kept;
    for (Row &r : m_rows) {
        // Inserted rows are dropped and Modified rows get their original values back.
        if (r.status == RowStatus::Inserted)
            continue;
        if (r.status == RowStatus::Modified)
            r.values = r.original;
        r.original.clear();
        r.status = RowStatus::Unchanged;
        kept.push_back(std::move(r));
    }
    for (QList<QVariant> &values : m_deleted)
        kept.push_back(Row{std::move(values), {}, RowStatus::Unchanged});
    // setRows also clears the deleted-row log and puts the cursor on the first row.
    setRows(std::move(kept));
}

} // namespace db
