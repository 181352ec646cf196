#include "labelitem.h"

#include "binaryselector.h"
#include "databaseclient.h"
#include "numberfieldvalidator.h"
#include "pageevents.h"
#include "pagehost.h"
#include "pagesresources.h"
#include "valuetexts.h"

#include "paramdb/paramdatabase.h"
#include "base/dialogkeys.h"
#include "ui_labelitem.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QStyleOption>
#include <QVBoxLayout>
#include <QValidator>

namespace {

LabelItem::Timings g_timings;

QString formatOf(const db_param_desc_t &desc)
{
    return QString::fromLatin1(desc.format, int(qstrnlen(desc.format, sizeof desc.format)));
}

bool isNumeric(const QString &format)
{
    return format == QLatin1String("%i") || format == QLatin1String("%u") || format.contains(QLatin1Char('f'));
}

// Formats whose value text the row shows in another form.
bool isShown(const QString &format)
{
    return format == QLatin1String("%t") || format == QLatin1String("%ts") || format == QLatin1String("%dt")
        || format == QLatin1String("%X");
}

QString lowestBit(const db_param_desc_t &desc, const QString &value)
{
    // No value stays no value: an empty editor, never a made-up "0".
    if (value.isEmpty())
        return value;
    if (desc.type() == PARAM_SIGNAL_IN || desc.type() == PARAM_SIGNAL_OUT)
        return QString::number(value.toInt() & 1);
    return value;
}

// A text parameter holds its text as UTF-8 bytes: what the editor takes is limited by those bytes,
// not by characters, so that nothing typed is cut inside a character when it is stored.
class Utf8CapacityValidator : public QValidator
{
public:
    Utf8CapacityValidator(int bytes, QObject *parent)
        : QValidator(parent)
        , m_bytes(bytes)
    { }
    State validate(QString &input, int &pos) const override
    {
        Q_UNUSED(pos)
        return ValueTexts::utf8Fit(input, m_bytes) == input.size() ? Acceptable : Invalid;
    }

private:
    int m_bytes;
};

} // namespace

void LabelItem::setTimings(const Timings &timings)
{
    g_timings = timings;
}

const LabelItem::Timings &LabelItem::timings()
{
    return g_timings;
}

LabelItem::LabelItem(QWidget *parent)
    : QWidget(parent)
    , ui(new Ui::LabelItem)
{
    initPagesResources();
    ui->setupUi(this);
    m_pauseTimer.setSingleShot(true);
    connect(&m_pauseTimer, &QTimer::timeout, this, &LabelItem::updateDisableTimeout);
}

LabelItem::~LabelItem()
{
    // The editors outlive this part of the row: QWidget's destructor hides them, and the line edit's focus-out
    // would then call a slot of a row that is no longer a LabelItem.
    for (QObject *child : findChildren<QObject *>())
        QObject::disconnect(child, nullptr, this, nullptr);
    delete ui;
}

void LabelItem::setMainWindow(PageHost *host)
{
    m_host = host;
    PageEvents *events = m_host ? m_host->pageEvents() : nullptr;
    if (events && events != m_settingsEvents.data()) {
        disconnect(m_settingsConnection);
        m_settingsEvents = events;
        m_settingsConnection = connect(events, &PageEvents::settingsChanged, this, &LabelItem::settingsSlot);
    }
    if (DatabaseClient *cache = m_host ? m_host->databaseClient() : nullptr) {
        connect(cache, &DatabaseClient::sendingChanged, this, [this](const QList<db_param_handle_t> &handles) {
            if (m_desc && handles.contains(m_desc->handle))
                markLink();
        });
        connect(cache, &DatabaseClient::linkMarksChanged, this, &LabelItem::markLink);
    }
}

// ---- The link marks ----

void LabelItem::markLink()
{
    if (!m_editor)
        return;
    DatabaseClient *cache = m_host ? m_host->databaseClient() : nullptr;
    const bool sending = cache && m_desc && cache->isSending(m_desc->handle);
    const QDateTime since = cache && liveEdit() ? cache->staleSince() : QDateTime();
    // On the row, so that the editor's own sheet (the changed mark) stays as it is.
    QString rules;
    QStringList tips;
    if (sending) {
        rules += QStringLiteral("font-style: italic;");
        tips << tr("Sending to the relay…");
    }
    if (since.isValid()) {
        rules += QStringLiteral("color: #909090;");
        tips << tr("Not refreshed since %1").arg(QLocale::system().toString(since.time(), QLocale::LongFormat));
    }
    const QString sheet = rules.isEmpty()
        ? QString()
        : QStringLiteral("QLineEdit, QComboBox, QPushButton#binaryButton {%1}").arg(rules);
    if (styleSheet() != sheet)
        setStyleSheet(sheet);
    const QString tip = tips.join(QLatin1Char('\n'));
    if (m_editor->toolTip() != tip)
        m_editor->setToolTip(tip);
}

bool LabelItem::isSendingMarked() const
{
    return styleSheet().contains(QLatin1String("italic"));
}

bool LabelItem::isStaleMarked() const
{
    return styleSheet().contains(QLatin1String("#909090"));
}

void LabelItem::setDescriptor(const db_param_desc_t *desc)
{
    m_desc = desc;
}

void LabelItem::setSavedValue(const QString &value)
{
    // Before the editor is built the format is still the descriptor's.
    const QString format = !m_format.isEmpty() ? m_format : (m_desc ? formatOf(*m_desc) : QString());
    m_savedValue = isShown(format)
        ? ValueTexts::displayText(m_desc ? m_desc->type() : quint16(PARAM_UINT32), format, value)
        : value;
}

void LabelItem::fixFormat(PageHost *host, const db_param_desc_t &desc)
{
    // These four always show three decimals, also where the device worker formats them.
    static const char *const threeDecimals[] = {"GMAG_AVRREACTIVECOMP", "GMAG_AVRACTIVECOM", "M1CT1_PRI", "M1CT1_SEC"};
    for (const char *name : threeDecimals) {
        if (host && qstrncmp(desc.name, name, sizeof desc.name) == 0 && qstrcmp(desc.format, "%.3f") != 0)
            host->paramDatabase().setDisplayFormat(desc.handle, "%.3f");
    }
}

QString LabelItem::shownValue(const db_param_desc_t &desc, const QString &value)
{
    const QString format = formatOf(desc);
    QString text = lowestBit(desc, value);
    if (text.isEmpty())
        return text;
    if (isShown(format))
        return ValueTexts::displayText(desc.type(), format, text);
    // A number the parameter holds reads in its own form; one it cannot hold reads as held.
    if (isNumeric(format))
        text = ValueTexts::shownText(desc, text);
    return text;
}

bool LabelItem::liveEdit() const
{
    return m_host && m_host->isLiveEdit();
}

bool LabelItem::isNumericFormat() const
{
    return isNumeric(m_format);
}

bool LabelItem::isShownFormat() const
{
    return isShown(m_format);
}

void LabelItem::buildEditor(const db_param_desc_t *desc, const QString &valueIn, bool showLabel)
{
    if (!desc)
        return;
    // Groups give the descriptor first; a row built without it still writes its own parameter.
    if (!m_desc)
        m_desc = desc;
    const QString value = lowestBit(*desc, valueIn);
    fixFormat(m_host, *desc);
    m_format = formatOf(*desc);
    markStoredValue(valueIn);
    if (m_savedValue.isEmpty() && !isShownFormat())
        m_savedValue = value;

    ParamDatabase *db = m_host ? &m_host->paramDatabase() : nullptr;
    ui->label_Attribute->setText(db ? db->nameOfDescriptor(desc) : QString());
    ui->label_Attribute->setVisible(showLabel);
    m_options = desc->optionsText ? desc->optionsText->text : QString();

    if (m_format.contains(QLatin1String("%em"))) {
        const QByteArray name(desc->name, int(qstrnlen(desc->name, sizeof desc->name)));
        const int underscore = name.indexOf('_');
        const QByteArray prefix = underscore < 0 ? name : name.left(underscore);
        const QStringList texts = db ? db->eventMaskTexts(prefix.constData()) : QStringList();
        if (m_format == QLatin1String("%eml")) {
            buildBitButton(texts.mid(0, BinarySelector::MaxBits), value);
        } else if (m_format == QLatin1String("%emh")) {
            if (texts.size() > BinarySelector::MaxBits) {
                buildBitButton(texts.mid(BinarySelector::MaxBits), value);
            } else {
                m_bitTexts = texts;
                m_selfHidden = true;
                hide();
            }
        }
    } else if (m_format == QLatin1String("%b")) {
        buildBitButton(ValueTexts::parseBitTexts(m_options), value);
    } else if (m_format == QLatin1String("%e")) {
        buildOptionBox(value);
    } else {
        buildLineEdit(value);
    }
    buildUnitAndLevel();
    markLink();
    markIfCacheChanged();
}

void LabelItem::buildBitButton(const QStringList &texts, const QString &value)
{
    m_editorKind = QStringLiteral("binary");
    m_bitTexts = texts;
    auto *button = new QPushButton(value, this);
    button->setObjectName(QStringLiteral("binaryButton"));
    button->setMinimumWidth(150);
    m_editor = button;
    ui->horizontalLayout->addWidget(button);
    m_selector = new BinarySelector(this);
    m_selector->setWindowTitle(ui->label_Attribute->text());
    m_selector->setBitTexts(m_bitTexts);
    m_selector->setBits(QString::number(value.toUInt(), 2));
    connect(button, &QPushButton::clicked, this, &LabelItem::buttonBinaryClicked);
}

void LabelItem::buildOptionBox(const QString &value)
{
    m_editorKind = QStringLiteral("comboBox");
    auto *box = new QComboBox(this);
    box->setMinimumWidth(200);
    box->installEventFilter(this);
    // In the scrolling page the wheel changes the choice only of a box with the focus.
    WheelFocusFilter::protectWidget(box);
    m_editor = box;
    ui->horizontalLayout->addWidget(box, 0, Qt::AlignTop);
    m_comboWriteTimer = new QTimer(this);

    const QMap<int, QString> options = ValueTexts::parseOptions(m_options);
    const int defaultKey = m_desc ? int(ValueTexts::numberOf(*m_desc, m_desc->defaultValue)) : 0;
    for (auto it = options.constBegin(); it != options.constEnd(); ++it) {
        box->addItem(it.value(), it.key());
        if (m_desc && it.key() == defaultKey) {
            QFont font = QApplication::font();
            font.setBold(true);
            font.setItalic(true);
            box->setItemData(box->count() - 1, font, Qt::FontRole);
        }
    }
    // A key the list does not hold leaves the first option current.
    const int current
        = !value.isEmpty() && options.contains(value.toInt()) ? box->findText(options.value(value.toInt())) : -1;
    if (!m_storedProblem.isEmpty())
        showUnknownOption(box, value);
    else if (current >= 0)
        box->setCurrentIndex(current);

    connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, &LabelItem::comboBoxValChanged);
    if (m_host && m_host->databaseClient())
        connect(this, &LabelItem::writeValueRequested, m_host->databaseClient(), &DatabaseClient::writeValue);
    connect(m_comboWriteTimer, &QTimer::timeout, this, &LabelItem::comboWrite);
}

void LabelItem::buildLineEdit(const QString &value)
{
    m_editorKind = QStringLiteral("lineEdit");
    auto *edit = new QLineEdit(this);
    edit->setMinimumWidth(163);
    edit->setMaximumWidth(350);
    edit->setAlignment(Qt::AlignRight);
    m_editor = edit;
    m_lineEdit = edit;

    static const QStringList alone = {QStringLiteral("%s"), QStringLiteral("%sip"), QStringLiteral("%t"),
        QStringLiteral("%ts"), QStringLiteral("%dt")};
    if (alone.contains(m_format) || !m_desc) {
        ui->horizontalLayout->addWidget(edit);
    } else {
        auto *column = new QVBoxLayout;
        column->setSpacing(0);
        column->addWidget(edit);
        m_rangeLabel = new QLabel(ValueTexts::rangeText(*m_desc, m_format), this);
        m_rangeLabel->setObjectName(QStringLiteral("rangeLabel"));
        m_rangeLabel->setAccessibleName(QStringLiteral("rangeLabel"));
        m_rangeLabel->setAlignment(Qt::AlignRight);
        m_rangeLabel->setContentsMargins(0, 0, 2, 0);
        // The range stays readable where narrow grid columns squeeze the editor.
        m_rangeLabel->setMinimumWidth(m_rangeLabel->fontMetrics().horizontalAdvance(m_rangeLabel->text()) + 2);
        column->addWidget(m_rangeLabel);
        ui->horizontalLayout->addLayout(column);

        NumberFieldValidator *validator = nullptr;
        const double minimum = ValueTexts::numberOf(*m_desc, m_desc->minimum);
        const double maximum = ValueTexts::numberOf(*m_desc, m_desc->maximum);
        if (m_format == QLatin1String("%u"))
            validator = new NumberFieldValidator(double(m_desc->minimum.u), double(m_desc->maximum.u), 0, edit);
        else if (m_format == QLatin1String("%i"))
            validator = new NumberFieldValidator(double(m_desc->minimum.i), double(m_desc->maximum.i), 0, edit);
        else if (m_format.endsWith(QLatin1Char('f')))
            validator = new NumberFieldValidator(minimum - 0.0000001, maximum, ValueTexts::formatDecimals(m_format), edit);
        if (validator) {
            validator->setNotation(QDoubleValidator::StandardNotation);
            // Written to the relay at once, a number nobody typed would be worse than none.
            validator->setClampAllowed([this] { return !liveEdit(); });
            // Return (or leaving the field) with a text that is no number of the field.
            connect(validator, &NumberFieldValidator::refused, this, [this](const QString &entered) {
                const bool returned = m_returnKey;
                m_returnKey = false;
                // The window losing the focus takes nothing and refuses nothing: the text stays.
                if (!returned && !(m_lineEdit->hasFocus() || window()->isActiveWindow()))
                    return;
                QString taken;
                QString problem = m_desc
                    ? ValueTexts::valueProblem(*m_desc, entered, &taken, ValueTexts::Reading::Entered)
                    : QString();
                if (problem.isEmpty() && m_desc && !taken.isEmpty()) {
                    // A value of the parameter in a form the validator does not know (" +015 "): taken as
                    // Return takes it.
                    showText(taken);
                    editValReturn();
                    return;
                }
                if (problem.isEmpty()) {
                    const double minimum = m_desc ? ValueTexts::numberOf(*m_desc, m_desc->minimum) : 0.0;
                    const double maximum = m_desc ? ValueTexts::numberOf(*m_desc, m_desc->maximum) : 0.0;
                    const int decimals = m_format.endsWith(QLatin1Char('f')) ? ValueTexts::formatDecimals(m_format) : 0;
                    problem = tr("%1 is out of range (%2 ... %3)")
                                  .arg(entered, QString::number(minimum, 'f', decimals),
                                      QString::number(maximum, 'f', decimals));
                }
                refuseEntry(problem);
            });
            edit->setValidator(validator);
            // The entry is changed on Return before the row sees it; the user is told.
            connect(validator, &NumberFieldValidator::clamped, this, [this](const QString &entered, const QString &limit) {
                showNotice(tr("%1 is out of range: limited to %2.").arg(entered, limit));
            });
        }
    }
    if (m_format == QLatin1String("%s") && m_desc) {
        edit->setMaxLength(qMax(0, m_desc->maximum.i));
        edit->setValidator(new Utf8CapacityValidator(edit->maxLength(), edit));
        edit->setMinimumWidth((edit->fontMetrics().averageCharWidth() + 1) * edit->maxLength() + 10);
    } else if (m_format == QLatin1String("%sip")) {
        // Digits and dots in up to four groups of up to three. An input mask would show
        // 192.168.1.100 as "192.168.1  .100"; whether the text is an address is decided on Return.
        static const QRegularExpression dotted(QStringLiteral("(\\d{1,3}(\\.\\d{0,3}){0,3})?"));
        edit->setValidator(new QRegularExpressionValidator(dotted, edit));
        edit->setMaxLength(15);
    }

    QString text = value;
    if (value.isEmpty()) {
        // Nothing to show or snap.
    } else if (!m_storedProblem.isEmpty()) {
        // Shown as held: what the package holds is what would be written.
    } else if (isShownFormat()) {
        text = ValueTexts::displayText(m_desc ? m_desc->type() : quint16(PARAM_UINT32), m_format, value);
        if (m_savedValue.isEmpty())
            m_savedValue = text;
    }
    if (m_desc && isNumericFormat() && !text.isEmpty() && m_storedProblem.isEmpty()) {
        const QString snapped = ValueTexts::shownText(*m_desc, text);
        if (text == m_savedValue)
            m_savedValue = snapped;
        text = snapped;
    }
    showText(text);
    m_takenText = edit->text();

    connect(edit, &QLineEdit::textChanged, this, &LabelItem::editValChanged);
    connect(edit, &QLineEdit::returnPressed, this, &LabelItem::editValReturn);
    // Return has taken the text before editingFinished comes; Tab or a click away takes it here.
    connect(edit, &QLineEdit::editingFinished, this, &LabelItem::editingFinished);
    connect(edit, &QLineEdit::textEdited, this, qOverload<>(&LabelItem::disableUpdate));
    connect(edit, &QLineEdit::cursorPositionChanged, this, qOverload<int, int>(&LabelItem::disableUpdate));
    // Tells a refusal on Return from one on leaving the field.
    edit->installEventFilter(this);
}

void LabelItem::buildUnitAndLevel()
{
    const QString unit = m_desc ? ValueTexts::shownUnit(*m_desc) : QString();
    if (unit.isEmpty()) {
        ui->horizontalLayout->addSpacerItem(new QSpacerItem(40, 1, QSizePolicy::Fixed, QSizePolicy::Minimum));
    } else {
        auto *unitLabel = new QLabel(unit, this);
        unitLabel->setObjectName(QStringLiteral("unitLabel"));
        unitLabel->setFixedWidth(40);
        ui->horizontalLayout->addWidget(unitLabel, 0, Qt::AlignTop);
    }
    auto *levelBox = new QVBoxLayout;
    m_uacLabel = new QLabel(this);
    m_uacLabel->setObjectName(QStringLiteral("uac_label"));
    m_uacLabel->setFixedWidth(30);
    const int level = m_desc ? int(m_desc->level()) : 0;
    m_uacLabel->setText(level == 0 ? QStringLiteral("-") : QString(level, QLatin1Char('*')));
    levelBox->addWidget(m_uacLabel, 0, Qt::AlignTop);
    levelBox->addSpacerItem(new QSpacerItem(30, 0, QSizePolicy::Fixed, QSizePolicy::Fixed));
    ui->horizontalLayout->addLayout(levelBox);
    const int show = m_host ? m_host->showUacSetting() : 0;
    if (show != 0)
        m_uacLabel->hide();
    m_uacOnHover = show == 1;
}

QComboBox *LabelItem::comboBox() const
{
    return m_editorKind == QLatin1String("comboBox") ? static_cast<QComboBox *>(m_editor) : nullptr;
}

QPushButton *LabelItem::bitButton() const
{
    return m_editorKind == QLatin1String("binary") ? static_cast<QPushButton *>(m_editor) : nullptr;
}

void LabelItem::setReadOnly(bool readOnly)
{
    if (m_lineEdit)
        m_lineEdit->setReadOnly(readOnly);
    else if (m_editor)
        m_editor->setEnabled(!readOnly);
}

void LabelItem::setSelectorReadOnly(bool readOnly)
{
    if (readOnly && m_selector)
        m_selector->setReadOnlyMode();
}

void LabelItem::setReadOnlyUnlessWritable()
{
    if (!m_desc || m_desc->access() != ACCESS_NONE)
        return;
    if (m_editorKind == QLatin1String("binary"))
        setSelectorReadOnly(true);
    else
        setReadOnly(true);
}

void LabelItem::setAttributeText(const QString &text)
{
    ui->label_Attribute->setText(text);
}

QString LabelItem::attributeText() const
{
    return ui->label_Attribute->text();
}

QString LabelItem::lineEditText() const
{
    return m_lineEdit ? m_lineEdit->text() : QString();
}

int LabelItem::access() const
{
    return m_desc ? int(m_desc->access()) : 0;
}

QString LabelItem::optionText(int key) const
{
    return ValueTexts::parseOptions(m_options).value(key);
}

int LabelItem::optionKey(const QString &text) const
{
    if (!m_unknownOptionText.isEmpty() && text == m_unknownOptionText)
        return m_unknownOptionKey;
    const QMap<int, QString> options = ValueTexts::parseOptions(m_options);
    for (auto it = options.constBegin(); it != options.constEnd(); ++it) {
        if (it.value() == text)
            return it.key();
    }
    return 0;
}

int LabelItem::currentOptionKey() const
{
    QComboBox *box = comboBox();
    return box ? optionKey(box->currentText()) : 0;
}

// ---- The changed mark ----

QString LabelItem::changedStyleSheet() const
{
    if (m_host && m_host->systemColorsSetting()) {
        return QStringLiteral("QComboBox:Enabled {color: #ff6633;}QPushButton {border-color: #ff6633;color: #ff6633;}"
                              "QLineEdit:Enabled{color: #ff6633;}QLineEdit:Disabled, QLineEdit:read-only {color: "
                              "#ff6633;}");
    }
    return QStringLiteral(
        "QComboBox:Enabled {border-color: #ff6633;color: #ff6633;}QComboBox::down-arrow:enabled{image:url(:/images/"
        "downarrowc.png);}QComboBox::drop-down:enabled {border-color: #ff6633;}QPushButton {border-color: "
        "#ff6633;color: #ff6633;}QPushButton:hover{color: #ff6633;}QPushButton:focus{color: "
        "#ff6633;}QPushButton:pressed {color: #ff6633;}QLineEdit:Enabled{color: #ff6633;}QLineEdit:Disabled, "
        "QLineEdit:read-only {color: #ff6633;}");
}

void LabelItem::mark()
{
    if (!m_editor)
        return;
    m_editor->setStyleSheet(changedStyleSheet());
    m_unsaved = true;
    if (!m_savedConnection && m_host && m_host->pageEvents())
        m_savedConnection = connect(m_host->pageEvents(), &PageEvents::saved, this, &LabelItem::savedSlot);
}

void LabelItem::unmark()
{
    if (m_editor)
        m_editor->setStyleSheet(QString());
    m_unsaved = false;
    if (m_savedConnection) {
        disconnect(m_savedConnection);
        m_savedConnection = QMetaObject::Connection();
    }
}

void LabelItem::markIf(bool changed)
{
    if (changed)
        mark();
    else
        unmark();
}

void LabelItem::markIfCacheChanged()
{
    // Offline the rows show the open file's values: one imported or copied from another setting
    // group is as changed as one typed, until it is saved.
    if (m_unsaved || liveEdit() || !m_desc || !m_host || !m_host->databaseClient())
        return;
    if (m_host->databaseClient()->isChanged(m_desc->handle))
        mark();
}

void LabelItem::styleLineEdit()
{
    if (m_lineEdit)
        m_lineEdit->setStyleSheet(m_lineEdit->text() != m_savedValue ? changedStyleSheet() : QString());
}

// ---- Refresh ----

void LabelItem::setValue(const QString &valueIn)
{
    if (m_writePaused || !m_desc)
        return;
    const QString value = lowestBit(*m_desc, valueIn);
    if (liveEdit())
        m_savedValue = value;
    m_refreshing = true;
    const bool invalid = !(m_lineEdit && !m_updatesEnabled) && markStoredValue(valueIn);
    if (QComboBox *box = comboBox()) {
        if (invalid && !(m_comboPending && m_host && m_host->isOnline())) {
            showUnknownOption(box, value);
        } else if (!value.isEmpty() && !(m_comboPending && m_host && m_host->isOnline())) {
            const QString text = optionText(value.toInt());
            if (box->currentText() != text) {
                const int index = box->findText(text);
                if (index >= 0)
                    box->setCurrentIndex(index);
            }
            if (liveEdit())
                box->setStyleSheet(QString());
        }
    } else if (m_lineEdit) {
        if (m_lineEdit->text() != value && m_updatesEnabled) {
            QString text = value;
            if (value.isEmpty() || invalid) {
                // Nothing to show or snap; a value the parameter cannot hold is shown as held.
            } else if (isNumericFormat()) {
                const QString snapped = ValueTexts::shownText(*m_desc, text);
                if (text == m_savedValue)
                    m_savedValue = snapped;
                text = snapped;
            } else if (isShownFormat()) {
                text = ValueTexts::displayText(m_desc->type(), m_format, value);
                if (liveEdit())
                    m_savedValue = text;
            }
            // Only a change of the shown text touches the editor, so that an unchanged page
            // refreshes without change signals.
            if (m_lineEdit->text() != text)
                showText(text);
            m_takenText = m_lineEdit->text();
            if (liveEdit())
                m_lineEdit->setStyleSheet(QString());
        }
    } else if (QPushButton *button = bitButton()) {
        if (button->text() != value) {
            button->setText(value);
            if (liveEdit())
                button->setStyleSheet(QString());
            if (m_selector && m_selector->readOnlyMode)
                m_selector->setBits(QString::number(value.toUInt(), 2));
        }
    }
    markIfCacheChanged();
    markLink();
    m_refreshing = false;
}

// ---- Line-edit edits ----

void LabelItem::disableUpdate()
{
    m_updatesEnabled = false;
    clearNotice();
}

void LabelItem::disableUpdate(int oldP, int newP)
{
    Q_UNUSED(oldP)
    if (m_lineEdit && newP != m_lineEdit->text().size() && isEnabled())
        m_updatesEnabled = false;
}

void LabelItem::enableUpdate()
{
    m_updatesEnabled = true;
}

void LabelItem::editValChanged()
{
    if (liveEdit())
        m_savedValue = m_lineEdit->text();
    if (m_refreshing) {
        styleLineEdit();
        m_updatesEnabled = true;
    }
}

void LabelItem::editValReturn()
{
    m_returnKey = false;
    if (!m_lineEdit)
        return;
    QString text = m_lineEdit->text();
    // The value that stands, unchanged: there is nothing to write (nor, in live edit, to send).
    if (!text.isEmpty() && text == m_takenText) {
        m_updatesEnabled = true;
        return;
    }
    if (!text.isEmpty() && m_desc) {
        if (isNumericFormat() || m_format == QLatin1String("%sip")) {
            // Taken exactly as typed, or not at all: nothing is rounded, snapped or clamped here.
            QString value;
            const QString problem = ValueTexts::valueProblem(*m_desc, text, &value, ValueTexts::Reading::Entered);
            if (!problem.isEmpty()) {
                refuseEntry(problem);
                return;
            }
            text = m_format == QLatin1String("%sip") ? value : ValueTexts::ownForm(*m_desc, value);
        }
        m_lineEdit->setText(text);
    } else if (text.isEmpty() && m_desc) {
        if (m_format.contains(QLatin1Char('f')))
            text = QString::number(double(m_desc->defaultValue.f), 'g', 6);
        else if (m_format == QLatin1String("%i"))
            text = QString::number(m_desc->defaultValue.i);
        else if (m_format == QLatin1String("%u"))
            text = QString::number(m_desc->defaultValue.u);
        if (!text.isEmpty())
            m_lineEdit->setText(text);
    }
    if (text.isEmpty())
        return;
    text.remove(QLatin1Char('\n'));

    // What cannot be read back into the relay's number (a duration or date in another form), or reads
    // as a number the parameter cannot hold, is not written.
    bool readable = true;
    const QString written = ValueTexts::writtenText(m_format, text, &readable);
    if (!readable) {
        refuseEntry(tr("\"%1\" is not a value of this field").arg(text));
        return;
    }
    if (isShownFormat()) {
        const QString problem = m_desc ? ValueTexts::valueProblem(*m_desc, written) : QString();
        if (!problem.isEmpty()) {
            refuseEntry(tr("%1 (%2)").arg(text, problem));
            return;
        }
        // "0xff" shows as 0xFF, a number typed into a duration as the duration.
        text = ValueTexts::displayText(m_desc ? m_desc->type() : quint16(PARAM_UINT32), m_format, written);
        m_lineEdit->setText(text);
    }
    // A text whose words the parameter set does not all name cannot be stored whole: nothing of it is
    // written, and the row says why.
    const QStringList missing = m_desc && m_host && m_host->databaseClient()
        ? m_host->databaseClient()->missingTextWords(m_desc->handle)
        : QStringList();
    if (!missing.isEmpty()) {
        showNotice(
            tr("Not written: the parameter set has no %1 for this text.").arg(missing.join(QLatin1String(", "))));
        mark();
        m_updatesEnabled = true;
        return;
    }
    if (liveEdit())
        m_savedValue = text;
    markIf(text != m_savedValue);
    m_takenText = m_lineEdit->text();
    if (m_desc && m_desc->handle != 0) {
        pauseWrites(g_timings.writePauseMs);
        writeValue(written);
    }
    m_updatesEnabled = true;
}

void LabelItem::showText(const QString &text)
{
    // A held value that is none of the parameter's is shown exactly as held: the validator would make
    // a point of a comma, and the field would show a value that nothing holds.
    const QValidator *validator = m_lineEdit->validator();
    if (validator && !m_storedProblem.isEmpty()) {
        m_lineEdit->setValidator(nullptr);
        m_lineEdit->setText(text);
        m_lineEdit->setValidator(validator);
    } else {
        m_lineEdit->setText(text);
    }
}

void LabelItem::refuseEntry(const QString &problem)
{
    // Nothing is written; the note says what was refused and why, and the field shows the value that
    // stands, so that what it shows is what the cache, the file and the relay hold.
    showNotice(tr("%1: not written.").arg(problem));
    if (m_lineEdit && m_lineEdit->text() != m_takenText) {
        const bool wasRefreshing = m_refreshing;
        m_refreshing = true;
        showText(m_takenText);
        m_refreshing = wasRefreshing;
    }
    if (liveEdit())
        m_savedValue = m_takenText;
    m_updatesEnabled = true;
}

void LabelItem::putBack()
{
    const bool wasRefreshing = m_refreshing;
    m_refreshing = true;
    showText(m_takenText);
    m_refreshing = wasRefreshing;
    if (liveEdit())
        m_savedValue = m_takenText;
    clearNotice();
    m_updatesEnabled = true;
}

void LabelItem::editingFinished()
{
    // Focus that moves within the window (Tab, a click elsewhere) takes the entry; the window losing
    // the focus (another program, the window closing) does not: the text stays, not yet taken.
    const bool withinWindow = m_lineEdit && (m_lineEdit->hasFocus() || window()->isActiveWindow());
    if (m_lineEdit && withinWindow && !m_refreshing && m_lineEdit->text() != m_takenText)
        editValReturn();
    // A text that could not be taken (an address that is none) stays, and the refresh leaves it alone.
    m_updatesEnabled = !(m_lineEdit && m_lineEdit->text() != m_takenText);
}

bool LabelItem::markStoredValue(const QString &value)
{
    // Only settings are marked: a read-only value is the relay's own report.
    const QString problem = m_desc && m_desc->access() != 0 && !value.isEmpty()
        ? ValueTexts::valueProblem(*m_desc, value)
        : QString();
    if (problem == m_storedProblem)
        return !problem.isEmpty();
    m_storedProblem = problem;
    if (problem.isEmpty()) {
        if (m_invalidLabel)
            m_invalidLabel->hide();
        // The held key is one of the list's again: the stand-in item goes.
        if (QComboBox *box = comboBox(); box && !m_unknownOptionText.isEmpty()) {
            const int index = box->findText(m_unknownOptionText);
            m_unknownOptionText.clear();
            if (index >= 0) {
                const QSignalBlocker blocker(box);
                box->removeItem(index);
            }
        }
        return false;
    }
    if (!m_invalidLabel) {
        m_invalidLabel = new QLabel(this);
        m_invalidLabel->setObjectName(QStringLiteral("invalidValueLabel"));
        setUpNoteLabel(m_invalidLabel);
        m_invalidLabel->setStyleSheet(QStringLiteral("QLabel{color: #EE3B3B;}"));
    }
    m_invalidLabel->setText(tr("Not a valid value: %1.").arg(problem));
    m_invalidLabel->setToolTip(m_invalidLabel->text());
    m_invalidLabel->show();
    return true;
}

void LabelItem::showUnknownOption(QComboBox *box, const QString &value)
{
    const QString text = tr("%1 (not an option)").arg(value);
    if (m_unknownOptionText != text) {
        if (!m_unknownOptionText.isEmpty()) {
            const int old = box->findText(m_unknownOptionText);
            if (old >= 0)
                box->removeItem(old);
        }
        m_unknownOptionText = text;
        m_unknownOptionKey = value.toInt();
        box->insertItem(0, text, m_unknownOptionKey);
    }
    const int index = box->findText(text);
    if (box->currentIndex() != index)
        box->setCurrentIndex(index);
}

void LabelItem::showNotice(const QString &text)
{
    if (!m_noticeLabel) {
        m_noticeLabel = new QLabel(this);
        m_noticeLabel->setObjectName(QStringLiteral("noticeLabel"));
        setUpNoteLabel(m_noticeLabel);
    }
    m_noticeLabel->setText(text);
    m_noticeLabel->setToolTip(text);
    m_noticeLabel->show();
}

// A note under the row is one line, as wide as the row gives it (the tool tip holds all of it). A wrapping
// label would make every layout above it ask for heights at other widths, and the page would hand the
// difference to its groups as bands of empty space.
void LabelItem::setUpNoteLabel(QLabel *label)
{
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setWordWrap(false);
    label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    ui->verticalLayout->addWidget(label);
}

void LabelItem::clearNotice()
{
    if (m_noticeLabel && !m_noticeLabel->isHidden()) {
        m_noticeLabel->clear();
        m_noticeLabel->hide();
    }
}

QString LabelItem::noticeText() const
{
    return m_noticeLabel && !m_noticeLabel->isHidden() ? m_noticeLabel->text() : QString();
}

void LabelItem::pauseWrites(int ms)
{
    m_writePaused = true;
    QTimer::singleShot(ms, this, &LabelItem::updateDisableTimeout);
}

void LabelItem::writeValue(const QString &value)
{
    if (m_host && m_host->databaseClient() && m_desc) {
        m_host->databaseClient()->writeValue(m_desc->handle, value);
        // The note on the value held follows the value that now stands.
        markStoredValue(value);
    }
}

void LabelItem::updateDisableTimeout()
{
    m_writePaused = false;
}

// ---- Option-box edits ----

void LabelItem::comboBoxValChanged(int index)
{
    if (!m_refreshing) {
        comboBoxValChangedUser(index);
        return;
    }
    if (m_comboPending)
        return;
    QComboBox *box = comboBox();
    const int key = box ? optionKey(box->itemText(index)) : 0;
    if (liveEdit())
        m_savedValue = QString::number(key);
    markIf(key != m_savedValue.toInt());
    if (m_host)
        m_host->updateView();
}

void LabelItem::comboBoxValChangedUser(int index)
{
    QComboBox *box = comboBox();
    if (!box || !m_desc)
        return;
    m_writePaused = true;
    m_pauseTimer.start(g_timings.optionPauseMs);
    m_comboPending = true;
    const int key = optionKey(box->itemText(index));
    m_pendingKeys.append(key);
    if (m_pendingKeys.size() == 1) {
        emit writeValueRequested(m_desc->handle, QString::number(key));
        markStoredValue(QString::number(key));
        if (liveEdit())
            m_savedValue = QString::number(key);
        markIf(key != m_savedValue.toInt());
        if (m_host)
            m_host->updateView();
        m_comboPending = false;
    } else {
        m_comboWriteTimer->start(liveEdit() ? g_timings.optionLiveMs : g_timings.optionOfflineMs);
    }
}

void LabelItem::comboWrite()
{
    if (m_pendingKeys.isEmpty()) {
        m_comboWriteTimer->stop();
        m_comboPending = false;
        return;
    }
    m_writePaused = true;
    const int key = m_pendingKeys.last();
    writeValue(QString::number(key));
    if (liveEdit())
        m_savedValue = QString::number(key);
    markIf(key != m_savedValue.toInt());
    m_pendingKeys.clear();
    m_comboPending = false;
    if (m_host)
        m_host->updateView();
}

// ---- Bit-field edits ----

void LabelItem::buttonBinaryClicked()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button || !m_selector)
        return;
    m_selector->setBits(QString::number(button->text().toUInt(), 2));
    if (m_selector->exec() != QDialog::Accepted)
        return;
    button->setText(m_selector->resultText);
    if (liveEdit())
        m_savedValue = button->text();
    markIf(button->text().toUInt() != m_savedValue.toUInt());
    pauseWrites(g_timings.writePauseMs);
    writeValue(QString::number(button->text().toUInt()));
}

// ---- Saved notification, settings, hover and wheel ----

void LabelItem::savedSlot()
{
    if (!m_unsaved)
        return;
    if (comboBox())
        m_savedValue = QString::number(currentOptionKey());
    else if (m_lineEdit)
        m_savedValue = m_lineEdit->text();
    else if (QPushButton *button = bitButton())
        m_savedValue = button->text();
    if (m_editor)
        m_editor->setStyleSheet(QString());
}

void LabelItem::settingsSlot()
{
    if (!m_uacLabel || !m_host)
        return;
    m_uacOnHover = false;
    switch (m_host->showUacSetting()) {
    case 0:
        m_uacLabel->show();
        break;
    case 1:
        m_uacLabel->hide();
        m_uacOnHover = true;
        break;
    case 2:
        m_uacLabel->hide();
        break;
    default:
        break;
    }
}

void LabelItem::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    // Lets style sheets give the row a background.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void LabelItem::enterEvent(QEvent *event)
{
    if (m_uacOnHover && m_uacLabel)
        m_uacLabel->show();
    QWidget::enterEvent(event);
}

void LabelItem::leaveEvent(QEvent *event)
{
    if (m_uacOnHover && m_uacLabel)
        m_uacLabel->hide();
    QWidget::leaveEvent(event);
}

bool LabelItem::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lineEdit && m_lineEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        m_returnKey = key == Qt::Key_Return || key == Qt::Key_Enter;
        // Escape gives up what was typed: the field shows the value that stands, and nothing is written.
        if (key == Qt::Key_Escape && m_lineEdit->text() != m_takenText) {
            putBack();
            return true;
        }
        return false;
    }
    if (event->type() == QEvent::Wheel && watched == m_editor && watched != m_lineEdit
        && !(m_host && m_host->allowScrollSetting())) {
        // Ignored, the wheel goes on to the page, which scrolls.
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
