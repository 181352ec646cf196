/*
 * Draws a relay's mimic diagram as a grid of push buttons and moves it between the screen, the
 * package's mimic file and a work copy beside it. The values for the next symbol are collected in
 * m_pending, the drawing step turns them into a picture and a record, and that record is kept per
 * cell in m_cells, from which files are written. The measurement block and the voltage gauge are
 * laid over the grid by a separate pass that resets every button first. On the first show a newer
 * work copy may replace the mimic file, and only then is the file read. Each visit to the cell
 * dialog ends by saving the work copy.
 */
#include "mimiceditor.h"
#include "ui_mimiceditor.h"

#include "mimicfile.h"
#include "mimichost.h"
#include "mimicreadings.h"
#include "objectmenu.h"
#include "objects.h"

#include "settingsfile/packagemembers.h"
#include "base/appglobals.h"
#include "base/checkedsave.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedLayout>
#include <QStandardPaths>
#include <QTimer>

// The subsystem's pictures live in a static library, whose resources the linker would drop unless
// something refers to them.
void initMimicResources()
{
    // The static local makes the registration run once, however many editors are built. The
    // function stays outside the anonymous namespace because Q_INIT_RESOURCE declares the
    // resource's init function in the enclosing scope and would not link from inside a namespace.
    static const bool registered = [] {
        Q_INIT_RESOURCE(mimic);
        return true;
    }();
    Q_UNUSED(registered)
}

namespace {

// The cells are a light drawing sheet on every theme: the symbols are black, and the program's
// themes give buttons a dark face. A disabled cell (the measurement block, the gauge) keeps black text.
QString cellStyle(bool leftText = false)
{
    // The selectors match on the object name gridButton, so a cell without that name gets none of
    // this. The %1 slot adds left alignment for the wide text cells and is filled with nothing
    // otherwise.
    return QStringLiteral("QPushButton#gridButton { background: #f4f4f4; border: 1px solid #c8c8c8; "
                          "border-radius: 0px; padding: 0px; color: #000000; font: bold 10px; %1}"
                          "QPushButton#gridButton:hover { background: #ffffff; border-color: #00b9f2; }"
                          "QPushButton#gridButton:focus { border-color: #00b9f2; }"
                          "QPushButton#gridButton:disabled { background: #e4e4e4; color: #000000; }")
        .arg(leftText ? QStringLiteral("text-align: left; padding-left: 4px; ") : QString());
}

// Two ranges are accepted: the types 0 to 56, and the pieces of multi-cell objects from MotorFirst
// to VtMeasLast. A file entry of another type is skipped on reading.
bool isKnownType(int type)
{
    return (type >= 0 && type <= 56) || (type >= Objects::MotorFirst && type <= Objects::VtMeasLast);
}

// The pieces of a multi-cell object around its centre: row offset, column offset, piece type.
struct Piece
{
    int row;
    int column;
    int type;
};

// Numbers the nine pieces row by row from the top left. With offsets (-1, -1) the type is first,
// the centre (0, 0) gives first + 1 * 3 + 1 = first + 4, and (1, 1) gives first + 8. The piece
// types must therefore be consecutive and in that order.
QList<Piece> squarePieces(int first)
{
    QList<Piece> pieces;
    for (int r = -1; r <= 1; ++r) {
        for (int c = -1; c <= 1; ++c)
            pieces.append({r, c, first + (r + 1) * 3 + (c + 1)});
    }
    return pieces;
}

// The low form takes two rows, the centre's and the one below, so the centre is GeneratorFirst + 1
// and not the middle of a square. The tall form adds six pieces in the two rows above: offset (-2,
// -1) gives GenTrafoFirst and (-1, 1) gives GenTrafoFirst + 5.
QList<Piece> generatorPieces(bool tall)
{
    QList<Piece> pieces;
    for (int r = 0; r <= 1; ++r) {
        for (int c = -1; c <= 1; ++c)
            pieces.append({r, c, Objects::GeneratorFirst + r * 3 + (c + 1)});
    }
    if (tall) {
        for (int r = -2; r <= -1; ++r) {
            for (int c = -1; c <= 1; ++c)
                pieces.append({r, c, Objects::GenTrafoFirst + (r + 2) * 3 + (c + 1)});
        }
    }
    return pieces;
}

// Reads from the file's current position to its end, so the file must be open for reading and not
// yet read from.
QByteArray digestOf(QFile &file)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    hash.addData(&file);
    return hash.result();
}

} // namespace

// The host may be null, so each direct call on it is guarded. The buttons come before the unit
// name, whose position is taken from the first button, and the cell records come before the
// measurement lines are connected, because their slot writes into those records.
MimicEditor::MimicEditor(MimicHost *host, QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::MimicEditor)
    , m_host(host)
{
    initMimicResources();
    if (m_host) {
        m_host->setProgress(1);
        m_host->setStatusText(tr("Loading mimic editor..."));
    }
    ui->setupUi(this);
    // The block is three cells wide, so a start in column 3 reaches column 5.
    ui->spinBoxX->setMaximum(3);
    ui->spinBoxY->setMaximum(4);

    // The grid and its panel live in an area of their own inside the main layout.
    auto *area = new QWidget(this);
    // A layout that still belongs to another layout cannot be set on a widget, so it is detached
    // from the outer one first.
    ui->verticalLayout_outer->removeItem(ui->layout_Default);
    ui->layout_Default->setParent(nullptr);
    area->setLayout(ui->layout_Default);
    auto *stack = new QStackedLayout;
    stack->addWidget(area);
    ui->layout_Main->addLayout(stack);
    QSize logo = ui->label_Logo->pixmap(Qt::ReturnByValue).size();
    // Shrinks in steps of 1.2 for as long as the next step would still be higher than 80. A height
    // of 120 goes to 100 and then to 83, where 83 / 1.2 is about 69 and the loop stops, so the
    // result can lie somewhat above 80.
    while (logo.height() / 1.2 > 80)
        logo = QSize(int(logo.width() / 1.2), int(logo.height() / 1.2));
    ui->label_Logo->setFixedSize(logo);

    if (m_host)
        m_host->setProgress(10);
    for (int r = 0; r < Rows; ++r) {
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        row->addStretch();
        for (int c = 0; c < Columns; ++c) {
            auto *button = new QPushButton(area);
            button->setObjectName(QStringLiteral("gridButton"));
            button->setStyleSheet(cellStyle());
            // The accessible name carries the cell's place number, counted row by row, and
            // placeOf() reads it back. Giving the button a descriptive accessible name would cut
            // it off from its record.
            button->setAccessibleName(QString::number(r * Columns + c));
            button->setFixedSize(CellSize, CellSize);
            connect(button, &QPushButton::clicked, this, &MimicEditor::gridButton_clicked);
            row->addWidget(button);
            m_buttons.append(button);
        }
        row->addStretch();
        ui->gridLayoutVert->addLayout(row);
    }
    // Rows without gaps, so that the pieces of a symbol over several cells meet.
    ui->gridLayoutVert->setSpacing(0);
    ui->gridLayoutVert->addStretch();
    if (m_host)
        m_host->setProgress(30);

    // The unit name on a line of its own above row 0, where it covers no symbol; its line is kept
    // while it is hidden, so that showing it does not move the grid. It takes the theme's text colour.
    m_unitName = new QLabel(area);
    m_unitName->setObjectName(QStringLiteral("label_unitName"));
    m_unitName->setText(MimicReadings::value(m_host, QStringLiteral("DEV_NAME_1")));
    QSizePolicy keep = m_unitName->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_unitName->setSizePolicy(keep);
    m_unitName->hide();
    m_unitName->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Index 0 puts the label above the rows already added.
    ui->gridLayoutVert->insertWidget(0, m_unitName);
    updateUnitNamePos();

    if (m_host)
        m_host->setProgress(40);
    m_menu = new ObjectMenu(this);
    m_menu->setMainWindow(m_host);
    m_objects = new Objects(this);
    m_objects->setMainWindow(m_host);
    if (m_host)
        m_host->setProgress(55);
    m_objects->setCellSize(CellSize, CellSize, false);

    // One record and one occupancy flag per place, so that later writes by place number always
    // find an element.
    ObjectData empty;
    for (int p = 0; p < Places; ++p) {
        m_cells.append(empty);
        m_occupancy.append(false);
    }
    QTimer::singleShot(500, this, qOverload<>(&QWidget::update));

    // The widgets are found by their names in the form, numbered from 1, while the lists count
    // from 0: comboBox_item1 becomes m_lineSelectors.at(0). Both lists must stay in step, as line
    // n is read from the same index in each.
    for (int n = 1; n <= MeasurementLines; ++n) {
        auto *selector = findChild<QComboBox *>(QStringLiteral("comboBox_item%1").arg(n));
        auto *text = findChild<QLineEdit *>(QStringLiteral("lineEdit_item%1").arg(n));
        m_lineSelectors.append(selector);
        m_lineTexts.append(text);
        connect(selector, qOverload<int>(&QComboBox::currentIndexChanged), this,
            qOverload<>(&MimicEditor::setMeasurements));
        connect(text, &QLineEdit::textChanged, this, qOverload<>(&MimicEditor::setMeasurements));
    }
    if (m_host) {
        m_host->setProgress(100);
        m_host->setStatusText(tr("Mimic editor loaded."));
    }
    // The dialog is run through a replaceable function, so a caller can supply the answer without
    // a modal window.
    runObjectMenu = [](ObjectMenu &menu) { return menu.exec(); };
}

MimicEditor::~MimicEditor()
{
    // The buttons and the unit name are children of this widget and go with it. The host is not
    // owned and is left alone.
    delete ui;
}

void MimicEditor::setNetworkActionsEnabled(bool enabled)
{
    ui->pushButton_Send->setEnabled(enabled);
}

// Gives -1 for a null button, a name that is not a number, or a number outside the grid. Callers
// that take buttons from m_buttons skip the check, since the constructor numbered those.
int MimicEditor::placeOf(const QPushButton *button) const
{
    bool ok = false;
    const int place = button ? button->accessibleName().toInt(&ok) : -1;
    return ok && place >= 0 && place < Places ? place : -1;
}

QString MimicEditor::workPath(const QString &name) const
{
    return QDir(workDirectory()).filePath(name);
}

// ---- Cells ------------------------------------------------------------------------------------

void MimicEditor::drawItem(int item, QPushButton *button)
{
    // Takes the texts and indexes from m_pending, so the caller fills that first. Drawing also
    // sets the current object of m_objects, which callers fetch straight afterwards; another draw
    // in between would hand them the wrong record.
    button->setFixedSize(button->size());
    QPixmap pixmap;
    // Type 47 is drawn from the two measurement texts and their list indexes. The other types get
    // the two plain texts and 0 for both indexes.
    if (item == 47)
        pixmap = m_objects->draw(item, m_ansi, 0, 0, m_pending.meas1Text, m_pending.meas2Text, m_pending.cinType,
            m_pending.meas1Index, m_pending.meas2Index);
    else
        pixmap = m_objects->draw(item, m_ansi, 0, 0, m_pending.text0, m_pending.text1, m_pending.cinType, 0, 0);
    button->setIcon(QIcon(pixmap));
    button->setIconSize(button->size());
}

// The one step that keeps picture, record and occupancy flag of a cell together. It replaces the
// former record completely and ignores a button that has no place.
void MimicEditor::placeObject(QPushButton *button, int type)
{
    const int place = placeOf(button);
    if (place < 0)
        return;
    drawItem(type, button);
    m_current = m_objects->currentObject();
    m_cells[place] = m_current;
    m_occupancy[place] = m_current.occupied;
}

// Type 0 is drawn to obtain a fresh record for the cell; the picture that comes with it is then
// taken off, leaving the bare button.
void MimicEditor::clearCells()
{
    for (QPushButton *button : qAsConst(m_buttons)) {
        drawItem(0, button);
        button->setIcon(QIcon());
        m_current = m_objects->currentObject();
        const int place = placeOf(button);
        m_cells[place] = m_current;
        m_occupancy[place] = m_current.occupied;
    }
}

void MimicEditor::on_pushButton_Clear_clicked()
{
    clearCells();
}

// Undoes what the block and the gauge do to buttons: hiding, disabling, widening, text and style.
// Icons and records are not touched, so the symbols survive the reset.
void MimicEditor::resetGridButtons()
{
    for (QPushButton *button : qAsConst(m_buttons)) {
        button->show();
        button->setEnabled(true);
        button->setText(QString());
        button->setStyleSheet(cellStyle());
        button->setFixedSize(CellSize, CellSize);
    }
}

// ---- Measurement block and gauge --------------------------------------------------------------

void MimicEditor::setMeasurements()
{
    // The form without arguments serves as the slot for the selectors and text fields, whose own
    // signal arguments are not wanted.
    setMeasurements(true);
}

// This and updateVoltageGauge() call each other, and the flag ends the recursion: with true the
// gauge is laid out first, which calls back with false, and the block is then laid over the
// result. With false the gauge is left to the caller.
void MimicEditor::setMeasurements(bool updateGauge)
{
    resetGridButtons();
    if (updateGauge)
        updateVoltageGauge();
    m_measX = ui->spinBoxX->value();
    m_measY = ui->spinBoxY->value();
    // Emptied before the early return, so a mimic without the block is saved with no labels or
    // parameters. Clearing also keeps the second pass of a full layout from appending the same
    // lines twice.
    m_measLabels.clear();
    m_measParams.clear();
    if (!ui->checkBox_Meas->isChecked())
        return;
    // Translates a selector's position into the parameter name at the same position in
    // m_measurementNames. The selector shows display texts, so its own text could not be stored
    // instead. No selection gives an empty name.
    const auto nameAt = [this](const QComboBox *selector) {
        const int index = selector->currentIndex();
        return index >= 0 ? m_measurementNames.value(index) : QString();
    };
    for (QPushButton *button : qAsConst(m_buttons)) {
        const int place = placeOf(button);
        const int r = place / Columns;
        const int c = place % Columns;
        if (r < m_measY || r >= m_measY + m_measRows)
            continue;
        const int k = r - m_measY;
        if (c == m_measX) {
            button->setEnabled(false);
            // Overwrites the cell's record, so a symbol under the block's first column does not
            // come back when the block moves on. The two cells to the right are hidden only and
            // keep their records.
            placeObject(button, 0);
            button->setIcon(QIcon());
            button->setFixedWidth(3 * CellSize);
            button->setStyleSheet(cellStyle(true));
            const QString first
                = m_lineTexts.at(2 * k)->text() + QLatin1Char(' ') + m_lineSelectors.at(2 * k)->currentText();
            const QString second
                = m_lineTexts.at(2 * k + 1)->text() + QLatin1Char(' ') + m_lineSelectors.at(2 * k + 1)->currentText();
            button->setText(first + QLatin1Char('\n') + second);
            m_measLabels << m_lineTexts.at(2 * k)->text() << m_lineTexts.at(2 * k + 1)->text();
            m_measParams << nameAt(m_lineSelectors.at(2 * k)) << nameAt(m_lineSelectors.at(2 * k + 1));
            button->setFixedHeight(CellSize);
        } else if (c == m_measX + 1 || c == m_measX + 2) {
            button->hide();
        }
    }
}

// Starts from a layout without the gauge, so that its former column is visible again. The gauge
// fills its column in every row, and the record of each cell in that column is replaced, as with
// the block.
void MimicEditor::updateVoltageGauge()
{
    setMeasurements(false);
    if (!m_gauge)
        return;
    for (QPushButton *button : qAsConst(m_buttons)) {
        const int c = placeOf(button) % Columns;
        if (c == m_gaugeX) {
            button->setEnabled(false);
            placeObject(button, 0);
            button->setIcon(QIcon());
            button->setFixedWidth(3 * CellSize);
            button->setStyleSheet(cellStyle(true));
            button->setText(QStringLiteral("GAUGE"));
        } else if (c == m_gaugeX + 1 || c == m_gaugeX + 2) {
            button->hide();
        }
    }
}

void MimicEditor::on_checkBox_Meas_toggled(bool checked)
{
    m_measEnabled = checked;
    for (int line = 0; line < MeasurementLines; ++line) {
        const bool enabled = checked && m_measRows > line / 2;
        m_lineSelectors.at(line)->setEnabled(enabled);
        m_lineTexts.at(line)->setEnabled(enabled);
    }
    setMeasurements(true);
}

// The row count is stored before the limit of spinBoxY changes: lowering the limit can change that
// box's value, whose slot lays out the block at once and needs the new count.
void MimicEditor::on_spinBox_Rows_valueChanged(int value)
{
    m_measRows = value;
    ui->spinBoxY->setMaximum(Rows - value);
    // Called directly although the box did not change, because it both enables the lines for the
    // new row count and redoes the layout.
    if (ui->checkBox_Meas->isChecked())
        on_checkBox_Meas_toggled(true);
}

void MimicEditor::on_spinBoxX_valueChanged(int)
{
    if (ui->checkBox_Meas->isChecked())
        setMeasurements(true);
}

void MimicEditor::on_spinBoxY_valueChanged(int)
{
    if (ui->checkBox_Meas->isChecked())
        setMeasurements(true);
}

void MimicEditor::on_checkBox_VoltageGauge_toggled(bool checked)
{
    m_gauge = checked;
    updateVoltageGauge();
}

void MimicEditor::on_spinBox_VoltageGaugeX_valueChanged(int value)
{
    m_gaugeX = value;
    updateVoltageGauge();
}

void MimicEditor::on_checkBox_showUnitName_toggled(bool checked)
{
    m_showName = checked;
    m_unitName->setVisible(checked);
}

// The margin is the distance between the label's left edge and the first button's, never below 0.
// It is right only once the layout has placed both.
void MimicEditor::updateUnitNamePos()
{
    // Level with the grid's first column, whatever width the row's stretches give it.
    if (!m_buttons.isEmpty())
        m_unitName->setContentsMargins(qMax(0, m_buttons.first()->x() - m_unitName->x()), 0, 0, 0);
}

void MimicEditor::on_comboBox_charecterMap_currentIndexChanged(int index)
{
    // Only index 1 selects the ANSI symbols. The drawing size is passed again together with the
    // new setting before any cell is redrawn.
    m_ansi = index == 1;
    m_objects->setCellSize(CellSize, CellSize, m_ansi);
    for (QPushButton *button : qAsConst(m_buttons)) {
        const ObjectData &d = m_cells.at(placeOf(button));
        // Empty cells are passed over, as drawing them would put a picture on a bare button.
        if (d.code == 0)
            continue;
        // Each cell is redrawn from its own stored values. They are copied out first because d
        // refers into m_cells, which placeObject() overwrites.
        m_pending.text0 = d.textData0;
        m_pending.text1 = d.textData1;
        m_pending.meas1Text = d.meas1Text;
        m_pending.meas2Text = d.meas2Text;
        m_pending.meas1Index = d.meas1Index;
        m_pending.meas2Index = d.meas2Index;
        m_pending.cinType = d.cinType;
        placeObject(button, d.code);
    }
    // While a file is being read the grid is only partly filled, and saving then would replace the
    // work copy by an incomplete mimic.
    if (!m_reading)
        saveWorkCopy();
}

// ---- Files ------------------------------------------------------------------------------------

MimicFileContent MimicEditor::fileContent() const
{
    // A snapshot of the editor's state. The block's position, labels and parameters are those of
    // the last layout pass, not read from the widgets here.
    MimicFileContent c;
    c.charMap = ui->comboBox_charecterMap->currentIndex();
    c.voltageGauge = m_gauge;
    c.voltageGaugeX = m_gaugeX;
    c.measEnabled = m_measEnabled;
    c.measX = m_measX;
    c.measY = m_measY;
    c.measRows = m_measRows;
    c.measLabels = m_measLabels;
    c.measParams = m_measParams;
    c.showName = m_showName;
    c.cells = m_cells;
    c.occupied = m_occupancy;
    c.measurementNames = m_measurementNames;
    c.carousel = m_carousel;
    return c;
}

QByteArray MimicEditor::mimicBytes() const
{
    MimicFileContent c = fileContent();
    // The carousel is left out, so a difference in it alone does not count as unsaved work.
    c.carousel = QDomNode();
    return MimicFile::serialise(c);
}

// Both the name, in any letter case, and the folder must match: a file of the same name elsewhere
// is not the package's mimic.
bool MimicEditor::isPackageMimic(const QString &path) const
{
    const QFileInfo info(path);
    return info.fileName().compare(MimicFile::memberName(), Qt::CaseInsensitive) == 0
        && QFileInfo(info.absolutePath()) == QFileInfo(workDirectory());
}

// Compares the editor's state with m_savedBytes, which is the editor's own serialisation taken
// after reading or writing the package's mimic. Since it is not the file's raw text, a difference
// in formatting alone is not taken for a change.
bool MimicEditor::hasUnsavedWork() const
{
    // Nothing read or written of the package yet: nothing of it to lose.
    return !m_savedBytes.isEmpty() && mimicBytes() != m_savedBytes;
}

QString MimicEditor::packageEditorName() const
{
    return tr("Mimic Editor");
}

bool MimicEditor::saveIntoPackage()
{
    return exportMimic(workPath(MimicFile::memberName()));
}

// Returns false after reporting the error when the write fails, and callers such as the send
// button depend on that result. Any file but the work copy gets the carousel remembered from the
// last read.
bool MimicEditor::exportMimic(const QString &path)
{
    MimicFileContent c = fileContent();
    // The work copy takes the carousel the designer keeps in the package's mimic.xml.
    if (QFileInfo(path).fileName().compare(MimicFile::workCopyName(), Qt::CaseInsensitive) == 0)
        c.carouselSource = workPath(MimicFile::memberName());
    QString error;
    if (!MimicFile::write(path, workDirectory(), c, &error)) {
        if (m_host)
            m_host->reportMimicError(error);
        return false;
    }
    // Only the package's own mimic moves the saved state. After writing a work copy or a file
    // elsewhere, the changes still count as unsaved.
    if (isPackageMimic(path))
        m_savedBytes = mimicBytes();
    if (m_host)
        m_host->setStatusText(tr("Mimic export complete."));
    return true;
}

void MimicEditor::saveWorkCopy()
{
    exportMimic(workPath(MimicFile::workCopyName()));
}

// The order matters: cells emptied and block off, then the name lists, the symbol set, the
// objects, the gauge and last the block. The objects look up their parameters in the new lists and
// are drawn in the file's symbol set.
bool MimicEditor::readMimic(const QString &path)
{
    const MimicDescription d = m_host ? m_host->readMimicFile(path) : GuiDescription().mimicObjects(path);
    // A file that cannot be read leaves the grid as it was.
    if (!d.ok) {
        if (m_host)
            m_host->reportMimicError(d.errorString);
        return false;
    }
    // Holds back the work copy that a change of the symbol set would otherwise save.
    m_reading = true;
    clearCells();
    ui->checkBox_Meas->setChecked(false);
    // An import replaces the whole diagram: no line keeps a label of the mimic read before.
    for (QLineEdit *text : qAsConst(m_lineTexts)) {
        // Blocked because each cleared field would otherwise start a full layout pass.
        const QSignalBlocker blocker(text);
        text->clear();
    }

    const QStringList items = m_host ? m_host->mimicMeasurementItems() : QStringList();
    // Index 0 is the dash for no measurement in both lists, so the first real item has index 1.
    m_measurementNames = QStringList {QStringLiteral("-")};
    m_measurementTexts = QStringList {QStringLiteral("-")};
    for (const QString &name : items) {
        // Without a descriptor the name is its own text, so the two lists stay parallel.
        const db_param_desc_t *desc = m_host ? m_host->paramDescriptor(m_host->paramHandle(name)) : nullptr;
        const QString text = desc && desc->nameText ? desc->nameText->text : QString();
        m_measurementNames << name;
        m_measurementTexts << (text.isEmpty() ? name : text);
    }
    for (QComboBox *selector : qAsConst(m_lineSelectors)) {
        const QSignalBlocker blocker(selector);
        selector->clear();
        selector->addItems(m_measurementTexts);
    }
    m_menu->setMeasurementList(m_measurementTexts);

    // A value outside the two choices is brought to the nearer one: 5 becomes 1 and -1 becomes 0.
    ui->comboBox_charecterMap->setCurrentIndex(qBound(0, d.charMap, 1));
    ui->checkBox_showUnitName->setChecked(d.showName);
    m_carousel = d.carousel;

    for (const MimicObjectEntry &e : d.objects) {
        // An entry outside the grid or of an unknown type is dropped, and the rest of the file is
        // still read.
        if (e.place < 0 || e.place >= Places || !isKnownType(e.rId))
            continue;
        // Started afresh for each entry, so that no text or index of the object before carries
        // over.
        m_pending = Pending();
        // The single text takes precedence; the two switch texts are used only when it is empty.
        if (!e.textData.isEmpty()) {
            m_pending.text0 = e.textData;
        } else {
            m_pending.text0 = e.switchData1;
            m_pending.text1 = e.switchData2;
        }
        // A parameter that is not in the list gives -1, while its text is kept.
        m_pending.meas1Index = m_measurementNames.indexOf(e.meas1Param);
        m_pending.meas1Text = e.meas1Text;
        m_pending.meas2Index = m_measurementNames.indexOf(e.meas2Param);
        m_pending.meas2Text = e.meas2Text;
        m_pending.cinType = e.cinType == 1 ? 1 : 0;
        placeObject(m_buttons.at(e.place), e.rId);
    }

    // The gauge's column before the gauge itself, and one layout for both: turned on at the column the
    // editor had, it would empty that column's objects of the file.
    {
        const QSignalBlocker column(ui->spinBox_VoltageGaugeX);
        const QSignalBlocker gauge(ui->checkBox_VoltageGauge);
        ui->spinBox_VoltageGaugeX->setValue(d.voltageGaugeX);
        ui->checkBox_VoltageGauge->setChecked(d.voltageGauge);
    }
    // Read back from the spin box, which limits the file's value to its own range. Both members
    // are set by hand because the blocked signals did not reach their slots.
    m_gaugeX = ui->spinBox_VoltageGaugeX->value();
    m_gauge = d.voltageGauge;
    updateVoltageGauge();
    // The row count comes before the position because it sets the limit of spinBoxY; a position
    // set earlier could be cut to the limit of the former count.
    ui->spinBox_Rows->setValue(d.measRows);
    if (d.measEnabled) {
        // The position is set while the block is still off. Otherwise the block would be laid out
        // at each position on the way and empty the cells there.
        ui->spinBoxX->setValue(d.measX);
        ui->spinBoxY->setValue(d.measY);
        ui->checkBox_Meas->setChecked(true);
        // Ten lines: further entries have no line to go to.
        const int lines = qMin(d.measLabels.size(), int(MeasurementLines));
        for (int i = 0; i < lines; ++i) {
            m_lineTexts.at(i)->setText(d.measLabels.at(i));
            // A parameter that is missing or no longer offered leaves the selector on the dash at
            // index 0, where filling the list put it.
            const int index = m_measurementNames.indexOf(d.measParams.value(i));
            if (i < d.measParams.size() && index >= 0)
                m_lineSelectors.at(i)->setCurrentIndex(index);
        }
    }
    m_reading = false;
    // What the package holds; a file imported from elsewhere is not in it yet.
    if (isPackageMimic(path))
        m_savedBytes = mimicBytes();
    return true;
}

void MimicEditor::on_pushButton_Import_clicked()
{
    readMimic(PackageMembers::path(workDirectory(), MimicFile::memberName()));
}

void MimicEditor::on_pushButton_ImportFrom_clicked()
{
    // When chooseFile is set it replaces the dialog; its argument is false for opening and true
    // for saving. An empty name means the choice was cancelled.
    const QString name = chooseFile
        ? chooseFile(false)
        : QFileDialog::getOpenFileName(
            this, fileCaption(false), startFolder(), tr("XML file") + QStringLiteral(" (*.xml)"));
    if (name.isEmpty())
        return;
    m_lastFolder = QFileInfo(name).absolutePath();
    readMimic(name);
}

// The folder of the last file chosen, else the user's documents: never the program's own folder,
// which a file dialog without a start folder opens on.
QString MimicEditor::startFolder() const
{
    // The remembered folder may have been removed since, and the documents folder is used then.
    if (!m_lastFolder.isEmpty() && QFileInfo(m_lastFolder).isDir())
        return m_lastFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? QDir::homePath() : documents;
}

QString MimicEditor::fileCaption(bool save) const
{
    return save ? tr("Save Mimic") : tr("Import Mimic");
}

void MimicEditor::on_pushButton_Export_clicked()
{
    exportMimic(workPath(MimicFile::memberName()));
}

void MimicEditor::on_pushButton_ExportAs_clicked()
{
    QString name = chooseFile
        ? chooseFile(true)
        : QFileDialog::getSaveFileName(
            this, fileCaption(true), startFolder(), tr("XML file") + QStringLiteral(" (*.xml)"));
    if (name.isEmpty())
        return;
    m_lastFolder = QFileInfo(name).absolutePath();
    if (!name.endsWith(QLatin1String(".xml")))
        name += QLatin1String(".xml");
    exportMimic(name);
}

void MimicEditor::on_pushButton_Send_clicked()
{
    const QString path = workPath(MimicFile::memberName());
    // Only a mimic that reached the file goes to the relay.
    if (exportMimic(path))
        emit sendMimicRequested(path);
}

// ---- First show and the work copy -------------------------------------------------------------

void MimicEditor::recoverWorkCopy()
{
    // Offers the work copy only when it is not older than mimic.xml and differs from it in
    // content. It must run before the mimic is read, as it changes the file on disk and not the
    // grid.
    const QString workCopyPath = PackageMembers::path(workDirectory(), MimicFile::workCopyName());
    const QString mimicPath = PackageMembers::path(workDirectory(), MimicFile::memberName());
    QFile workCopy(workCopyPath);
    QFile mimic(mimicPath);
    if (!workCopy.open(QIODevice::ReadOnly))
        return;
    // A package that holds only the work copy (its mimic was never exported) offers it all the same.
    if (mimic.exists()) {
        if (!mimic.open(QIODevice::ReadOnly))
            return;
        // Equal times pass on to the comparison of contents, since two writes close together can
        // carry the same time.
        if (QFileInfo(workCopyPath).lastModified() < QFileInfo(mimicPath).lastModified())
            return;
        if (digestOf(workCopy) == digestOf(mimic))
            return;
    }
    // Closed before either file is replaced or removed, which Windows generally refuses while a
    // file is held open.
    workCopy.close();
    mimic.close();
    const bool reload = askRecovery ? askRecovery()
                                    : QMessageBox::question(this, tr("Reload mimic"),
                                          tr("Saved mimic file doesn't match with the previously worked mimic. "
                                             "Reload the worked mimic instead?"),
                                          QMessageBox::Yes | QMessageBox::No)
            == QMessageBox::Yes;
    if (!reload) {
        // Declining discards the work copy, so the same question does not return the next time.
        QFile::remove(workCopyPath);
        return;
    }
    // The work copy takes mimic.xml's place in one step; on any failure mimic.xml stays.
    QByteArray bytes;
    QString error;
    if (!PackageMembers::readBytes(workCopyPath, QIODevice::NotOpen, &bytes, &error)
        || !CheckedSave::write(mimicPath, bytes, &error)) {
        if (m_host)
            m_host->reportMimicError(
                tr("Could not replace %1 by the worked mimic: %2").arg(QDir::toNativeSeparators(mimicPath), error));
        return;
    }
    // Reached only after the write succeeded. After a failure the work copy is still there and can
    // be offered again.
    QFile::remove(workCopyPath);
}

void MimicEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_firstShow)
        return;
    // Cleared before the work below, so later shows neither ask about recovery nor read the file
    // again over the user's edits.
    m_firstShow = false;
    const QSize size = m_buttons.first()->size();
    for (QPushButton *button : qAsConst(m_buttons))
        button->setFixedSize(size);
    // Delayed because the buttons have their final positions only after the layout has run.
    QTimer::singleShot(100, this, &MimicEditor::updateUnitNamePos);
    m_objects->setCellSize(CellSize, CellSize, m_ansi);
    recoverWorkCopy();
    readMimic(PackageMembers::path(workDirectory(), MimicFile::memberName()));
}

void MimicEditor::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        ui->retranslateUi(this);
}

// ---- Cell editing and placement ---------------------------------------------------------------

void MimicEditor::gridButton_clicked()
{
    // The cell is found through sender(), so this works only as a slot of a grid button. Called
    // directly it finds no button, place is -1 and nothing happens.
    auto *button = qobject_cast<QPushButton *>(sender());
    const int place = placeOf(button);
    if (place < 0)
        return;
    const ObjectData &d = m_cells.at(place);
    m_menu->setTextData0(d.textData0);
    m_menu->setTextData1(d.textData1);
    m_menu->setMeasurement1(d.meas1Text, d.meas1Index);
    m_menu->setMeasurement2(d.meas2Text, d.meas2Index);
    // The cell's own CIN type, so accepting does not give it the one chosen for another cell.
    m_menu->setCinType(d.cinType);
    // A code for which the menu has no entry opens it on type 0.
    m_menu->setType(d.code >= 0 && d.code < ObjectMenu::TypeCount ? d.code : 0);
    m_menu->setAnsiSymbols(m_ansi);
    if (runObjectMenu(*m_menu) == QDialog::Accepted) {
        // The dialog's values go into m_pending before checkReturn(), which draws from it. A
        // cancelled dialog leaves m_pending and the cell alone.
        m_pending.text0 = m_menu->textData0();
        m_pending.text1 = m_menu->textData1();
        m_pending.cinType = m_menu->cinType();
        m_menu->measurement1(m_pending.meas1Text, m_pending.meas1Index);
        m_menu->measurement2(m_pending.meas2Text, m_pending.meas2Index);
        checkReturn(button);
    }
    saveWorkCopy();
}

// All bounds are inclusive, and two areas overlap when they share both a column and a row. With
// the block at x = 2, y = 1 and two rows, it covers columns 2 to 4 and rows 1 to 2; an object in
// columns 0 to 2 and rows 2 to 4 shares cell (2, 2) and is refused.
bool MimicEditor::blockOverlaps(int firstRow, int lastRow, int firstColumn, int lastColumn) const
{
    if (!ui->checkBox_Meas->isChecked())
        return false;
    const int x = ui->spinBoxX->value();
    const int y = ui->spinBoxY->value();
    const int rows = ui->spinBox_Rows->value();
    return firstColumn <= x + 2 && x <= lastColumn && firstRow <= y + rows - 1 && y <= lastRow;
}

// True only when both values were found and both equal 1. A missing value gives the low form.
bool MimicEditor::tallGenerator()
{
    QVector<bool> present;
    const QStringList values = MimicReadings::valuesByName(
        m_host, {QStringLiteral("DIF1_VALIDATOR"), QStringLiteral("GST1_VALIDATOR")}, &present);
    return present.size() == 2 && present.at(0) && present.at(1) && MimicReadings::number(values.at(0)) == 1
        && MimicReadings::number(values.at(1)) == 1;
}

void MimicEditor::checkReturn(QPushButton *button)
{
    const int type = m_menu->type();
    // These four types cover several cells; every other type fills just the clicked one.
    if (type == 30 || type == 36 || type == 37 || type == 46)
        placeBlock(button, type);
    else
        placeObject(button, type);
}

void MimicEditor::placeBlock(QPushButton *button, int type)
{
    const int place = placeOf(button);
    if (place < 0)
        return;
    const int r = place / Columns;
    const int c = place % Columns;
    // The pieces reach one column to either side of the centre, so the centre must lie in columns
    // 1 to 4.
    if (c < 1 || c > 4)
        return;
    QList<Piece> pieces;
    int firstRow = r;
    int lastRow = r;
    // An empty range, as no code is both at least 0 and at most -1. Type 46 leaves it so and
    // removes nothing; the other three types set a range and thereby replace the object of their
    // kind already on the grid.
    int removeFirst = 0;
    int removeLast = -1;
    if (type == 46) {
        pieces = {{0, -1, Objects::VtMeasFirst}, {0, 0, Objects::VtMeasFirst + 1}, {0, 1, Objects::VtMeasLast}};
    } else if (type == 37) {
        const bool tall = tallGenerator();
        // A generator's centre is not accepted in row 0 in either form. The tall form also needs
        // two rows above, so in row 1 its firstRow is -1 and the common check below refuses it.
        if (r < 1)
            return;
        firstRow = tall ? r - 2 : r;
        lastRow = r + 1;
        pieces = generatorPieces(tall);
        removeFirst = Objects::GeneratorFirst;
        removeLast = tall ? Objects::GenTrafoLast : Objects::GeneratorLast;
    } else {
        firstRow = r - 1;
        lastRow = r + 1;
        removeFirst = type == 30 ? Objects::MotorFirst : Objects::TrafoFirst;
        removeLast = type == 30 ? Objects::MotorLast : Objects::TrafoLast;
        pieces = squarePieces(removeFirst);
    }
    // Every refusal comes before anything is removed, so a refused placement changes nothing.
    if (firstRow < 0 || lastRow >= Rows || blockOverlaps(firstRow, lastRow, c - 1, c + 1))
        return;
    // The former object is removed before the new pieces are placed, because their codes lie in
    // the same range and would be removed with it.
    for (int p = 0; p < Places; ++p) {
        const int code = m_cells.at(p).code;
        if (code >= removeFirst && code <= removeLast)
            placeObject(m_buttons.at(p), 0);
    }
    // The centre first, then the other pieces.
    for (const Piece &piece : qAsConst(pieces)) {
        if (piece.row == 0 && piece.column == 0)
            placeObject(button, piece.type);
    }
    for (const Piece &piece : qAsConst(pieces)) {
        // The offsets are added to the centre's row and column: for a centre at row 2, column 3
        // the piece (-1, 1) goes to row 1, column 4, which is place Columns + 4. The checks above
        // keep this inside the grid.
        if (piece.row != 0 || piece.column != 0)
            placeObject(m_buttons.at((r + piece.row) * Columns + c + piece.column), piece.type);
    }
}
