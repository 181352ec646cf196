#include "registerview.h"

#include "databaseclient.h"
#include "labelitem.h"
#include "pagehost.h"
#include "valuetexts.h"

#include "paramdb/paramdatabase.h"
#include "base/appglobals.h"
#include "ui_registerview.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QHeaderView>
#include <QShortcut>
#include <QTimer>

namespace {

QString formatOf(const db_param_desc_t &desc)
{
    return QString::fromLatin1(desc.format, int(qstrnlen(desc.format, sizeof desc.format)));
}

// The bit texts of a "%b" field: the text after each "=" up to the next ";", empty ones kept; a
// final ";" adds one empty entry.
QStringList bitEntries(const QString &options)
{
    QStringList entries;
    const QStringList parts = options.split(QLatin1Char(';'));
    for (int i = 0; i < parts.size(); ++i) {
        const int equals = parts.at(i).indexOf(QLatin1Char('='));
        if (equals >= 0)
            entries << parts.at(i).mid(equals + 1);
        else if (i == parts.size() - 1 && i > 0 && parts.at(i).isEmpty())
            entries << QString();
    }
    return entries;
}

} // namespace

RegisterView::RegisterView(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::RegisterView)
{
    ui->setupUi(this);
    QTableWidget *table = ui->tableWidget;
    table->horizontalHeader()->setMinimumHeight(30);
    table->verticalHeader()->setMinimumWidth(30);
    table->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    table->verticalHeader()->setObjectName(QStringLiteral("verticalHeader"));
    auto *copy = new QAction(tr("Copy"), table);
    table->addAction(copy);
    connect(copy, &QAction::triggered, this, &RegisterView::copySelection);
    auto *shortcut = new QShortcut(QKeySequence::Copy, table);
    shortcut->setContext(Qt::WindowShortcut);
    connect(shortcut, &QShortcut::activated, this, &RegisterView::copySelection);
}

RegisterView::~RegisterView()
{
    delete ui;
}

QTableWidget *RegisterView::table() const
{
    return ui->tableWidget;
}

int RegisterView::rowOf(int k, int x)
{
    const int row = k <= x ? x - k : x - k + Registers;
    return row >= 0 && row < Registers ? row : -1;
}

int RegisterView::columnCount() const
{
    const int n = m_description.valuesPerRegister;
    return n >= 1 && n <= 254 ? n - 1 : 0;
}

const db_param_desc_t *RegisterView::descriptorOf(db_param_handle_t handle) const
{
    const db_param_desc_t *desc = nullptr;
    if (!m_host || handle == 0 || m_host->paramDatabase().descriptor(handle, desc) != 0 || !desc
        || desc->handle != handle)
        return nullptr;
    return desc;
}

QList<QString> RegisterView::read(const QList<db_param_handle_t> &handles, bool live)
{
    if (!m_host || !m_host->databaseClient())
        return {};
    if (!live)
        return m_host->databaseClient()->valuesOf(handles);
    // Fresh from the relay, the parameters it has; an answer that does not cover them is none.
    QList<db_param_handle_t> known;
    for (db_param_handle_t h : handles) {
        if (descriptorOf(h))
            known << h;
    }
    const QList<QString> answer = known.isEmpty() ? QList<QString>() : m_host->getFreshData(known);
    if (answer.size() != known.size())
        return {};
    QList<QString> values;
    int next = 0;
    for (db_param_handle_t h : handles)
        values << (descriptorOf(h) ? answer.at(next++) : QString());
    return values;
}

QString RegisterView::timeText(const QString &seconds, const QString &milliseconds) const
{
    QDateTime moment = QDateTime::fromSecsSinceEpoch(qint64(seconds.toUInt()), Qt::UTC);
    moment = moment.toTimeSpec(eventTimeSpec() == 1 ? Qt::UTC : Qt::LocalTime).addMSecs(milliseconds.toInt());
    const QString date = m_host ? m_host->dateFormat() : QStringLiteral("dd.MM.yyyy");
    return moment.toString(date + QStringLiteral(" hh:mm:ss.zzz"));
}

QString RegisterView::fieldText(const db_param_desc_t &desc, const QString &value, Pass pass)
{
    const QString format = formatOf(desc);
    const QString options = desc.optionsText ? desc.optionsText->text : QString();
    if (format == QLatin1String("%e")) {
        // The option whose key is the value, as the rows show it.
        bool ok = false;
        const int key = value.toInt(&ok);
        const QMap<int, QString> parsed = ValueTexts::parseOptions(options);
        return ok && parsed.contains(key) ? parsed.value(key) : value;
    }
    if (format == QLatin1String("%b")) {
        if (value == QLatin1String("0"))
            return QStringLiteral("-");
        const QStringList entries = bitEntries(options);
        const quint32 bits = value.toUInt();
        QStringList set;
        for (int i = 0; i < entries.size() && i < 32; ++i) {
            if (bits & (quint32(1) << i))
                set << entries.at(i) + QLatin1Char('\n');
        }
        return set.join(QStringLiteral(" \n"));
    }
    if (desc.nameString().contains(QLatin1String("ECODE"))) {
        const QByteArray name(desc.name, int(qstrnlen(desc.name, sizeof desc.name)));
        const int underscore = name.indexOf('_');
        const QStringList texts
            = m_host->paramDatabase().eventMaskTexts((underscore < 0 ? name : name.left(underscore)).constData());
        const quint32 bits = value.toUInt();
        QStringList set;
        bool unknown = false;
        for (int i = 0; i < 32; ++i) {
            if (!(bits & (quint32(1) << i)))
                continue;
            if (i < texts.size())
                set << texts.at(i);
            else
                unknown = true;
        }
        if (unknown && pass == Build)
            m_host->showErrorMessage(tr("Error in register %1").arg(desc.nameString()), MessageKind::Warning);
        return set.join(QStringLiteral(" \n"));
    }
    return value;
}

bool RegisterView::walk(const QList<QString> &values, int newest, Pass pass)
{
    QTableWidget *table = ui->tableWidget;
    const int n = m_description.valuesPerRegister;
    const int columns = columnCount();
    const QList<int> &handles = m_description.valueHandles;
    int c = 0;
    int k = 0;
    bool empty = false;
    for (int i = 0; i < Registers * n && i < handles.size(); ++i) {
        QString v = i < values.size() ? values.at(i) : QString();
        if (c == 0 && v.toUInt() == 0)
            empty = true;
        const db_param_desc_t *desc = descriptorOf(db_param_handle_t(handles.at(i)));
        if (!desc)
            return false;
        if (pass == Build && i < n && c < columns)
            table->setHorizontalHeaderItem(c, new QTableWidgetItem(m_host->paramDatabase().nameOfDescriptor(desc)));
        if (i < values.size()) {
            v = fieldText(*desc, v, pass);
            if (n > 1 && i % n == 1) {
                if (i + 1 >= values.size()) {
                    if (pass == Build) {
                        m_host->showErrorMessage(tr("Register error, missing time value in register %1")
                                                     .arg(m_description.valueNames.value(0)),
                            MessageKind::Critical);
                    }
                    return false;
                }
                v = timeText(values.at(i), values.at(i + 1));
                ++i;
            }
            if (empty)
                v.clear();
            const int row = rowOf(k, newest);
            if (row >= 0 && c < columns) {
                if (pass == Build) {
                    auto *item = new QTableWidgetItem(v);
                    item->setToolTip(v);
                    item->setTextAlignment(Qt::AlignCenter);
                    table->setItem(row, c, item);
                } else if (QTableWidgetItem *item = table->item(row, c)) {
                    item->setText(v);
                    item->setToolTip(v);
                }
            }
        }
        if (++c == n - 1) {
            ++k;
            c = 0;
            empty = false;
        }
    }
    return true;
}

void RegisterView::setupRegisters(const QString &viewPath)
{
    if (!m_host)
        return;
    m_description = m_host->guiDescriptionReader().registers(viewPath);
    QTableWidget *table = ui->tableWidget;
    table->setRowCount(Registers);
    table->setColumnCount(columnCount());
    const QList<QString> index = read({db_param_handle_t(m_description.leadHandle)}, false);
    const int newest = index.value(0).toInt();
    QList<db_param_handle_t> handles;
    for (int h : qAsConst(m_description.valueHandles))
        handles << db_param_handle_t(h);
    // A register that had to stop the build (its time field without milliseconds) leaves the
    // item rows out too.
    if (!walk(read(handles, false), newest, Build))
        return;
    if (!m_description.itemHandles.isEmpty()) {
        QList<db_param_handle_t> items;
        for (int h : qAsConst(m_description.itemHandles))
            items << db_param_handle_t(h);
        const QList<QString> values = read(items, false);
        for (int i = 0; i < items.size(); ++i) {
            auto *row = new LabelItem(this);
            m_rows << row;
            ui->verticalLayout->addWidget(row);
            row->setMainWindow(m_host);
            if (const db_param_desc_t *desc = descriptorOf(items.at(i))) {
                row->setDescriptor(desc);
                row->buildEditor(desc, values.value(i), true);
                // As on every page: what the relay does not let be written cannot be edited.
                row->setReadOnlyUnlessWritable();
            }
        }
        table->resizeRowsToContents();
    }
    // Headers and time stamps are read whole.
    table->resizeColumnsToContents();
}

void RegisterView::updateRegisters(bool live)
{
    if (!m_host)
        return;
    // The view on screen is the one the window keeps refreshing.
    if (isVisible())
        m_host->setActiveViewPath(accessibleName());
    const QList<QString> index = read({db_param_handle_t(m_description.leadHandle)}, live);
    const int newest = index.value(0).toInt();
    QList<db_param_handle_t> handles;
    for (int h : qAsConst(m_description.valueHandles))
        handles << db_param_handle_t(h);
    walk(read(handles, live), newest, Refresh);
    QList<db_param_handle_t> items;
    for (int h : qAsConst(m_description.itemHandles))
        items << db_param_handle_t(h);
    const QList<QString> values = read(items, live);
    for (int i = 0; i < m_rows.size() && i < values.size(); ++i) {
        if (m_rows.at(i)->descriptor())
            m_rows.at(i)->setValue(values.at(i));
    }
    ui->tableWidget->resizeRowsToContents();
}

void RegisterView::updateRegisters()
{
    updateRegisters(false);
}

QString RegisterView::joinedLines(const QString &text)
{
    const auto blank = [](ushort c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    const auto lineBreak = [](ushort c) { return c == '\n' || c == '\r'; };
    QString out;
    out.reserve(text.size());
    const int n = text.size();
    int i = 0;
    while (i < n) {
        if (!blank(text.at(i).unicode())) {
            out += text.at(i++);
            continue;
        }
        int end = i;
        int lastBreak = -1;
        while (end < n && blank(text.at(end).unicode())) {
            if (lineBreak(text.at(end).unicode()))
                lastBreak = end;
            ++end;
        }
        if (lastBreak > i) {
            out += QLatin1String("; ");
            out += text.midRef(lastBreak + 1, end - lastBreak - 1);
        } else {
            out += text.midRef(i, end - i);
        }
        i = end;
    }
    return out;
}

QString RegisterView::selectionText() const
{
    const QTableWidget *table = ui->tableWidget;
    const QList<QTableWidgetSelectionRange> ranges = table->selectedRanges();
    if (ranges.isEmpty())
        return QString();
    QStringList lines;
    QStringList header {QString()};
    for (int c = 0; c < table->columnCount(); ++c) {
        const QTableWidgetItem *item = table->horizontalHeaderItem(c);
        header << (item ? item->text() : QString());
    }
    lines << header.join(QLatin1Char('\t'));
    for (const QTableWidgetSelectionRange &range : ranges) {
        for (int row = range.topRow(); row <= range.bottomRow(); ++row) {
            QStringList fields {QString::number(row + 1)};
            for (int c = 0; c < table->columnCount(); ++c) {
                const QTableWidgetItem *item = table->item(row, c);
                fields << (item ? joinedLines(item->text().trimmed()) : QString());
            }
            lines << fields.join(QLatin1Char('\t'));
        }
    }
    return lines.join(QLatin1Char('\n'));
}

void RegisterView::copySelection()
{
    const QString text = selectionText();
    if (!text.isEmpty())
        QApplication::clipboard()->setText(text);
}

PrintContent RegisterView::printContent()
{
    updateRegisters(m_host && m_host->isLiveEdit());
    PrintContent content;
    const QTableWidget *table = ui->tableWidget;
    for (int c = 0; c < table->columnCount(); ++c) {
        const QTableWidgetItem *item = table->horizontalHeaderItem(c);
        content.tableHeaders << (item ? item->text() : QString());
    }
    for (int row = 0; row < table->rowCount(); ++row) {
        QStringList cells;
        for (int c = 0; c < table->columnCount(); ++c) {
            const QTableWidgetItem *item = table->item(row, c);
            cells << (item ? item->text() : QString());
        }
        content.tableRows << cells;
    }
    return content;
}

void RegisterView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    QTimer::singleShot(500, this, qOverload<>(&RegisterView::updateRegisters));
}
