#include "newmatrix.h"

#include "customheader.h"
#include "mimic450resources.h"
#include "newmatrixdelegate.h"

#include "pages/databaseclient.h"
#include "pages/pagehost.h"
#include "pages/printcontent.h"
#include "paramdb/menurecords.h"
#include "paramdb/paramdatabase.h"
#include "settingsfile/matrixsection.h"

#include <QGridLayout>
#include <QHash>
#include <QHeaderView>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>

namespace {

const QColor HoverColour(58, 179, 255);

} // namespace

NewMatrix::NewMatrix(QWidget *parent)
    : QWidget(parent)
{
    initMimic450Resources();
    auto *outer = new QVBoxLayout;
    outer->setContentsMargins(0, 0, 0, 0);
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    setLayout(outer);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    filter = new QPushButton(tr("Show connected only"), this);
    filter->setCheckable(true);
    filter->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Maximum);
    connect(filter, &QPushButton::clicked, this, &NewMatrix::showConnectedOnly);
    outer->addWidget(filter);
    outer->addLayout(grid);

    matrixItems = new QStandardItemModel(this);
    matrix = new QTreeView(this);
    auto *matrixHeader = new CustomHeader(Qt::Horizontal, matrix);
    matrix->setHeader(matrixHeader);
    matrix->setRootIsDecorated(false);
    matrix->setAlternatingRowColors(true);
    matrix->setModel(matrixItems);
    // The header draws its texts with these flags: word wrap rides along with the alignment.
    matrixHeader->setDefaultAlignment(Qt::AlignCenter | Qt::Alignment(QFlag(Qt::TextWordWrap)));
    matrixHeader->setStretchLastSection(false);
    matrix->setItemDelegate(new NewMatrixDelegate(this));
    matrix->setEditTriggers(QAbstractItemView::NoEditTriggers);
    matrix->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
    matrix->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    matrix->setMouseTracking(true);

    inputItems = new QStandardItemModel(this);
    inputs = new QTreeView(this);
    auto *inputHeader = new CustomHeader(Qt::Horizontal, inputs);
    inputs->setHeader(inputHeader);
    inputs->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    inputHeader->setStretchLastSection(true);
    inputs->setEditTriggers(QAbstractItemView::NoEditTriggers);
    inputs->setRootIsDecorated(false);
    inputs->setAlternatingRowColors(true);
    inputs->setModel(inputItems);
    inputs->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    inputs->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    inputs->setMouseTracking(true);
    inputs->setStyleSheet(QStringLiteral("QTreeView::item:Selected{background-color: #3ab3ff; color: white;}"));
    inputItems->setHorizontalHeaderLabels({tr("Inputs")});

    connect(matrix, &QTreeView::entered, this, &NewMatrix::itemHovered);
    connect(inputs, &QTreeView::entered, this, &NewMatrix::itemHovered);
    connect(matrix->verticalScrollBar(), &QScrollBar::valueChanged, inputs->verticalScrollBar(), &QScrollBar::setValue);
    connect(inputs->verticalScrollBar(), &QScrollBar::valueChanged, matrix->verticalScrollBar(), &QScrollBar::setValue);
    connect(matrixItems, &QStandardItemModel::itemChanged, this, &NewMatrix::dataChanged);
    connect(matrix, &QTreeView::clicked, this, &NewMatrix::itemClicked);

    grid->addWidget(inputs, 0, 0);
    grid->addWidget(matrix, 0, 1);
    // Under the grid only: the captions never scroll sideways.
    bottomBar = new QScrollBar(Qt::Horizontal, this);
    grid->addWidget(bottomBar, 1, 1);
    connect(bottomBar, &QScrollBar::valueChanged, matrix->horizontalScrollBar(), &QScrollBar::setValue);
    connect(matrix->horizontalScrollBar(), &QScrollBar::valueChanged, bottomBar, &QScrollBar::setValue);
    connect(matrix->horizontalScrollBar(), &QScrollBar::rangeChanged, this, &NewMatrix::updateScrollBar);
    // Its arrows and page clicks move the grid by the grid's own steps, which the grid sets after
    // its range.
    connect(bottomBar, &QScrollBar::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderNoAction || action == QAbstractSlider::SliderMove)
            return;
        QScrollBar *gridBar = matrix->horizontalScrollBar();
        gridBar->triggerAction(QAbstractSlider::SliderAction(action));
        bottomBar->setSliderPosition(gridBar->value());
    });
}

void NewMatrix::setMainWindow(PageHost *pageHost)
{
    host = pageHost;
}

int NewMatrix::targetEntry(int mode)
{
    // round(mode / 2) - 1 with halves rounded up.
    return mode > 0 ? (mode + 1) / 2 - 1 : -1;
}

QString NewMatrix::displayText(const QString &name) const
{
    const ParamDatabase &db = host->paramDatabase();
    return db.nameOf(db.handleByName(name));
}

void NewMatrix::buildMatrix(std::shared_ptr<ItemStruct> element)
{
    if (!host)
        return;
    ParamDatabase &db = host->paramDatabase();
    QStringList names;
    if (element && !element->sizes.isEmpty() && element->sizes.first() > 0)
        names = element->matrixEntries.mid(0, element->sizes.first());

    QStringList headerLabels;
    for (const QString &name : qAsConst(names)) {
        const QByteArray key = name.toLatin1();
        // A name Latin-1 cannot hold would be looked up with '?' in its place.
        if (QString::fromLatin1(key) != name)
            continue;
        const db_param_desc_t *desc = nullptr;
        if (db.descriptorByName(key.constData(), desc) != 0 || !desc)
            continue;
        if (desc->type() == PARAM_SIGNAL_IN) {
            if (desc->nameString().startsWith(QLatin1String("ALARM_SIGNAL")))
                alarmColumn = true;
            outputs << name;
            headerLabels << db.nameOfDescriptor(desc);
        } else if (desc->type() == PARAM_SIGNAL_OUT) {
            inputValues.insert(desc->handle, QStringLiteral("0"));
            rows << name;
            rowHandles << desc->handle;
            auto *caption = new QStandardItem(db.nameOfDescriptor(desc));
            caption->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
            inputItems->appendRow(caption);
        }
    }
    matrixItems->setHorizontalHeaderLabels(headerLabels);

    const bool colourLeds
        = db.handleByName(QStringLiteral("LED_RU1")) > 0 && db.handleByName(QStringLiteral("LED_OU1")) > 0;
    const bool colourButtons = db.handleByName(QStringLiteral("BTN_UBTN_LEDR_1")) > 0
        && db.handleByName(QStringLiteral("BTN_UBTN_LEDO_1")) > 0;
    const QIcon ledIcon(QPixmap(QStringLiteral(":/images/ledi.png")));
    const QIcon relayIcon(QPixmap(QStringLiteral(":/images/rele_t.png")));
    int led = 1;
    int button = 1;
    QVector<int> colourChoice;
    for (int c = 0; c < matrix->header()->count() && c < outputs.size(); ++c) {
        const QString &name = outputs.at(c);
        if (QStandardItem *header = matrixItems->horizontalHeaderItem(c))
            header->setIcon(name.contains(QLatin1String("LED")) ? ledIcon : relayIcon);
        QStringList list {name};
        bool colours = false;
        // The counters count columns: the k-th LED column drives the k-th red and orange LED.
        if (name.startsWith(QLatin1String("LED_U")) && colourLeds) {
            list << QStringLiteral("LED_RU%1").arg(led) << QStringLiteral("LED_OU%1").arg(led);
            ++led;
            colours = true;
        } else if (name.startsWith(QLatin1String("BTN_UBTN_LEDG")) && colourButtons) {
            list << QStringLiteral("BTN_UBTN_LEDR_%1").arg(button) << QStringLiteral("BTN_UBTN_LEDO_%1").arg(button);
            ++button;
            colours = true;
        }
        targets << list;
        colourChoice << int(colours);
    }
    fitColumns();
    inputs->resizeColumnToContents(0);

    // The items get their values before they enter the model: building notifies no cell change.
    for (int r = 0; r < rows.size(); ++r) {
        const QString value = inputValues.value(rowHandles.at(r));
        QList<QStandardItem *> cells;
        cells.reserve(targets.size());
        for (int c = 0; c < targets.size(); ++c) {
            auto *cell = new QStandardItem;
            cell->setData(colourChoice.at(c), NewMatrixDelegate::ColourChoiceRole);
            cell->setData(value, NewMatrixDelegate::LiveValueRole);
            cells << cell;
        }
        if (!cells.isEmpty())
            matrixItems->appendRow(cells);
    }
    settledModes.fill(0, rows.size() * targets.size());
}

int NewMatrix::mode(int row, int column) const
{
    const QStandardItem *cell = matrixItems->item(row, column);
    return cell ? cell->data(NewMatrixDelegate::ModeRole).toInt() : 0;
}

void NewMatrix::updateValues()
{
    if (!host || !host->databaseClient())
        return;
    const QList<db_param_handle_t> handles = inputValues.keys();
    const QList<QString> texts = host->databaseClient()->values(handles);
    // An answer out of step with the question would put values on the wrong rows.
    if (texts.size() != handles.size())
        return;
    for (int i = 0; i < handles.size(); ++i)
        inputValues[handles.at(i)] = texts.at(i);
    const QScopedValueRollback<bool> own(loading, true);
    for (int r = 0; r < matrixItems->rowCount() && r < rowHandles.size(); ++r) {
        const QString value = inputValues.value(rowHandles.at(r));
        for (int c = 0; c < matrixItems->columnCount(); ++c) {
            if (QStandardItem *cell = matrixItems->item(r, c))
                cell->setData(value, NewMatrixDelegate::LiveValueRole);
        }
    }
}

void NewMatrix::updateHeaders()
{
    if (!host)
        return;
    QStringList labels;
    for (const QString &name : qAsConst(outputs))
        labels << displayText(name);
    matrixItems->setHorizontalHeaderLabels(labels);
    fitColumns();
}

void NewMatrix::fitColumns()
{
    // Wide enough for the header's text on one line, up to twice the usual width; longer texts
    // wrap. The 40-pixel header holds two lines.
    QHeaderView *header = matrix->header();
    const int usual = header->defaultSectionSize();
    for (int c = 0; c < header->count(); ++c)
        header->resizeSection(c, qBound(usual, header->sectionSizeHint(c), 2 * usual));
}

void NewMatrix::updateInputTexts()
{
    if (!host)
        return;
    for (int i = 0; i < rows.size(); ++i) {
        if (QStandardItem *caption = inputItems->item(i, 0))
            caption->setText(displayText(rows.at(i)));
    }
    inputs->resizeColumnToContents(0);
}

PrintContent NewMatrix::printContent() const
{
    PrintContent content;
    for (int r = 0; r < matrixItems->rowCount(); ++r) {
        for (int c = 0; c < matrixItems->columnCount(); ++c) {
            const int m = mode(r, c);
            if (m == 0)
                continue;
            const QStandardItem *caption = inputItems->item(r, 0);
            const QStandardItem *header = matrixItems->horizontalHeaderItem(c);
            content.matrixInputs << (caption ? caption->text() : QString());
            content.matrixOutputs << (header ? header->text() : QString());
            content.matrixModes << m;
        }
    }
    return content;
}

QVector<int> NewMatrix::modesOf(const QString &text, int *unknownTargets) const
{
    const int columns = targets.size();
    QVector<int> modes(rows.size() * columns, 0);
    // The last column that lists a target, the first row of a source.
    QHash<QString, int> columnOf;
    for (int c = 0; c < columns; ++c) {
        for (const QString &target : targets.at(c))
            columnOf.insert(target, c);
    }
    QHash<QString, int> rowOf;
    for (int r = rows.size() - 1; r >= 0; --r)
        rowOf.insert(rows.at(r), r);

    int unknown = 0;
    for (const MatrixSection::Connection &line : MatrixSection::connections(text)) {
        const int c = columnOf.value(line.target, -1);
        if (c < 0) {
            // Alarm lines belong to relays with an alarm column; elsewhere they are not reported.
            if (!line.target.contains(QLatin1String("ALARM")) && !alarmColumn)
                ++unknown;
            continue;
        }
        const int r = rowOf.value(line.source, -1);
        if (r < 0)
            continue;
        // The colour comes from the target's name, not from its place in the column's list.
        int connect = 1;
        if (line.target.startsWith(QLatin1String("LED_RU")) || line.target.startsWith(QLatin1String("BTN_UBTN_LEDR")))
            connect = 3;
        else if (line.target.startsWith(QLatin1String("LED_OU"))
            || line.target.startsWith(QLatin1String("BTN_UBTN_LEDO")))
            connect = 5;
        modes[r * columns + c] = line.keyword == QLatin1String("LATCH") ? connect + 1 : connect;
    }
    if (unknownTargets)
        *unknownTargets = unknown;
    return modes;
}

void NewMatrix::showModes(const QVector<int> &modes)
{
    const int columns = targets.size();
    loading = true;
    for (int r = 0; r < matrixItems->rowCount(); ++r) {
        for (int c = 0; c < matrixItems->columnCount() && c < columns; ++c) {
            if (QStandardItem *cell = matrixItems->item(r, c))
                cell->setData(modes.value(r * columns + c), NewMatrixDelegate::ModeRole);
        }
    }
    settledModes = modes;
    loading = false;
}

void NewMatrix::loadMatrix()
{
    QString text;
    // A file that cannot be read shows no connection, one cut at a zero byte what comes before
    // it; the host reports both.
    if (host)
        host->readLogicText(&text);
    int unknown = 0;
    const QVector<int> modes = modesOf(text, &unknown);
    showModes(modes);
    for (int i = 0; i < unknown; ++i)
        emit logicMismatch();
}

void NewMatrix::setModeQuietly(QStandardItem *item, int mode)
{
    const QScopedValueRollback<bool> own(loading, true);
    item->setData(mode, NewMatrixDelegate::ModeRole);
}

void NewMatrix::dataChanged(QStandardItem *item)
{
    if (loading || !host || !item)
        return;
    const int r = item->row();
    const int c = item->column();
    const int columns = targets.size();
    if (r < 0 || r >= rows.size() || c < 0 || c >= columns)
        return;
    const int m = item->data(NewMatrixDelegate::ModeRole).toInt();
    const int previous = settledModes.value(r * columns + c);
    // Another role changed, or the mode is what the file holds already.
    if (m == previous)
        return;

    QString text;
    // Rewriting a file that was not read whole would lose the rest of it; the host reports why.
    if (!host->readLogicText(&text)) {
        setModeQuietly(item, previous);
        return;
    }
    const QStringList &list = targets.at(c);
    QString newLine;
    if (m != 0) {
        const QString target = list.value(targetEntry(m));
        // A colour this column does not offer.
        if (target.isEmpty()) {
            setModeQuietly(item, previous);
            return;
        }
        newLine = MatrixSection::line(target, m % 2 ? QStringLiteral("CONNECT") : QStringLiteral("LATCH"), rows.at(r));
    }
    if (!host->saveLogicFile(MatrixSection::withCell(text, list, rows.at(r), newLine))) {
        // The old file stays: the grid shows it again.
        showModes(modesOf(text, nullptr));
        return;
    }
    settledModes[r * columns + c] = m;
    host->logicModified();
}

void NewMatrix::updateScrollBar(int min, int max)
{
    bottomBar->setRange(min, max);
    bottomBar->setPageStep(matrix->horizontalScrollBar()->pageStep());
}

void NewMatrix::itemClicked(const QModelIndex &index)
{
    if (index.isValid() && index.row() >= 0 && index.column() >= 0 && index.model())
        matrix->edit(index);
}

void NewMatrix::itemHovered(const QModelIndex &index)
{
    if (QStandardItem *old = inputItems->item(hovered, 0))
        old->setBackground(QBrush(Qt::transparent));
    if (QStandardItem *now = inputItems->item(index.row(), 0))
        now->setBackground(QBrush(HoverColour));
    hovered = index.row();
}

void NewMatrix::showConnectedOnly(bool connectedOnly)
{
    for (int r = 0; r < matrixItems->rowCount(); ++r) {
        bool connected = false;
        for (int c = 0; c < matrixItems->columnCount() && !connected; ++c)
            connected = mode(r, c) != 0;
        const bool hide = connectedOnly && !connected;
        matrix->setRowHidden(r, QModelIndex(), hide);
        inputs->setRowHidden(r, QModelIndex(), hide);
    }
    loadMatrix();
}

void NewMatrix::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Picks up what changed in logic.txt while the page was hidden.
    loadMatrix();
}
