/*
 * Lets the user view and change the program's settings, with pages for shortcuts, colors and the
 * encrypted link. A value is typically held twice, as a committed member and in its widget. The
 * setters fill both, storeValues copies the widgets into the members on OK and Apply, and a reject
 * copies the members back. Widget signals enable the Apply button through enableApply, and
 * showEvent disables it again once the fields are in order. The encryption page also displays what
 * the link reports about its connection and the relay's certificate chain.
 */
#include "settingsdialog.h"
#include "devicelink/kxcertificateinfo.h"
#include "devicelink/kxtlssocket.h"

#include "devicelink/kxtls.h"
#include "base/appglobals.h"
#include "base/checkedsave.h"
#include "shortcutedit.h"
#include "ui_settingsdialog.h"

#include <QLineEdit>
#include <QFileInfo>
#include <QSettings>
#include <QColorDialog>
#include <QComboBox>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalBlocker>
#include <QSignalMapper>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>

#include <openssl/asn1.h>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

namespace {

// Display position p shows ShortcutList index kShortcutIndex[p].
constexpr int kShortcutIndex[ShortcutList::Count] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 9};

// Listed in display order, not in ShortcutList order: label p names the shortcut at
// kShortcutIndex[p]. So "Logic Editor" at position 9 belongs to index 10, and the last label, at
// position 19, to index 9. A shortcut inserted here needs its place in kShortcutIndex too. The
// macro merely marks the text for translation; buildShortcutPage translates it with tr().
const char *const kShortcutLabels[ShortcutList::Count] = {
    QT_TRANSLATE_NOOP("SettingsDialog", "Get Kxs"),
    QT_TRANSLATE_NOOP("SettingsDialog", "Write To Relay"),
    QT_TRANSLATE_NOOP("SettingsDialog", "Write Settings"),
    QT_TRANSLATE_NOOP("SettingsDialog", "Sync Time"),
    QT_TRANSLATE_NOOP("SettingsDialog", "Login"),
    QT_TRANSLATE_NOOP("SettingsDialog", "Get DR-files"),
    QT_TRANSLATE_NOOP("SettingsDialog", "Launch KXViewer"),
    QT_TRANSLATE_NOOP("SettingsDialog", "Run Script"),
    QT_TRANSLATE_NOOP("SettingsDialog", "Mimic Editor (400 series)"),
    QT_TRANSLATE_NOOP("SettingsDialog", "Logic Editor"),
    QT_TRANSLATE_NOOP("SettingsDialog", "IEC 61850"),
    QT_TRANSLATE_NOOP("SettingsDialog", "Measurement Recorder"),
    QT_TRANSLATE_NOOP("SettingsDialog", "Modbus Map"),
    QT_TRANSLATE_NOOP("SettingsDialog", "Event List"),
    QT_TRANSLATE_NOOP("SettingsDialog", "Event History"),
    QT_TRANSLATE_NOOP("SettingsDialog", "FTP"),
    QT_TRANSLATE_NOOP("SettingsDialog", "Device List"),
    QT_TRANSLATE_NOOP("SettingsDialog", "Print Active View"),
    QT_TRANSLATE_NOOP("SettingsDialog", "Select Views To Print"),
    QT_TRANSLATE_NOOP("SettingsDialog", "Mimic Editor (450 series)"),
};

// Entry i describes color i of ColorSettings, since the constructor makes button i with tip i. The
// English text is also the key by which tr() finds the translation, so a changed wording here
// loses its translation until the translation files follow.
const char *const kColorTips[ColorSettings::Count] = {
    QT_TRANSLATE_NOOP("SettingsDialog", "Effects borders, button texts, slected tab text, menu texts when hovering, "
                                        "button background when pressed, scrollbars and graph grid."),
    QT_TRANSLATE_NOOP("SettingsDialog", "Effects texts."),
    QT_TRANSLATE_NOOP("SettingsDialog", "Effects menu text, scrollbars, tab text, editable data text, range text, "
                                        "unit text, group titles and table headers."),
    QT_TRANSLATE_NOOP("SettingsDialog",
                      "Effects window background, menu selection, button background and tab background."),
    QT_TRANSLATE_NOOP("SettingsDialog",
                      "Effects window background, menu selection, button hover background and tab background."),
    QT_TRANSLATE_NOOP("SettingsDialog", "Effects combobox background, button background and table header background."),
    QT_TRANSLATE_NOOP("SettingsDialog", "Effects combobox background, button background and table header background."),
    QT_TRANSLATE_NOOP("SettingsDialog", "Effects table header background."),
    QT_TRANSLATE_NOOP("SettingsDialog", "Effects text shadow."),
    QT_TRANSLATE_NOOP("SettingsDialog", "Effects disabled buttons borders and text, disabled menus texts and "
                                        "disabled combobox's borders and text."),
    QT_TRANSLATE_NOOP("SettingsDialog", "Effects selected tab's background color."),
};

// The suites offered on the encryption page, in their first order and all checked. setCipherSuites
// looks stored names up by exact, case-sensitive match, so a renamed entry would no longer be
// found in settings stored before.
const char *const kCipherSuites[] = {"TLS_CHACHA20_POLY1305_SHA256", "TLS_AES_128_GCM_SHA256", "TLS_AES_256_GCM_SHA384"};

// An invalid color gives a fully transparent square of the same size, so a color that is not set
// shows as an empty button and the column of buttons stays even.
QIcon filledIcon(const QSize &size, const QColor &color)
{
    QPixmap pixmap(size);
    pixmap.fill(color.isValid() ? color : QColor(Qt::transparent));
    return QIcon(pixmap);
}

// OpenSSL prints the time into a memory BIO, and the text is read back from there. At most 63
// characters are taken into the 64-byte buffer. An empty BIO makes BIO_read return 0 or less,
// which becomes an empty string, so the caller needs no error case of its own.
QString asn1Time(const ASN1_TIME *time)
{
    BIO *bio = BIO_new(BIO_s_mem());
    if (!bio)
        return QString();
    ASN1_TIME_print(bio, time);
    char buffer[64] = {};
    const int length = BIO_read(bio, buffer, 63);
    BIO_free(bio);
    return length > 0 ? QString::fromLatin1(buffer, length) : QString();
}

// With no buffer given, OpenSSL allocates the text itself, so it has to go back through
// OPENSSL_free and not through free or delete; a null pointer is allowed there. The result has the
// form "/C=FI/CN=relay1", which parseX509Name takes apart.
QString nameOneLine(const X509_NAME *name)
{
    char *text = X509_NAME_oneline(name, nullptr, 0);
    const QString result = QString::fromUtf8(text ? text : "");
    OPENSSL_free(text);
    return result;
}

} // namespace

// The dialog keeps the chosen language as a position in this list, so a number has a meaning only
// within one edition: 1 is Suomi for EditionOwn but French for EditionLumo. Reordering a list
// changes what an index already held selects. An unknown edition adds no entries.
QStringList SettingsDialog::languageNames(int edition)
{
    switch (edition) {
    case EditionOwn:
        return {"English", "Suomi", "Deutsch", "Ukrainian", "Chinese"};
    case EditionLumo:
        return {"English", "French", "Chinese"};
    case EditionOrvo:
        return {"English", "Chinese"};
    case EditionVarda:
        return {"English", "Russian"};
    case EditionSalvint:
        return {"English"};
    default:
        return {};
    }
}

SettingsDialog::SettingsDialog(QWidget *parent)
    : QDialog(parent)
    , shortcuts(ShortcutList::defaults())
    , ui(new Ui_SettingsDialog)
{
    // Has to come first, as the rest of the constructor works on the widgets it creates. It also
    // connects slots named on_<object>_<signal> by their names, so renaming such a slot or its
    // widget drops the connection without a compile error.
    ui->setupUi(this);
    // The texts in the language at creation are the baseline for changeEvent. Without them the
    // first language change would look like new texts even if the language had stayed the same.
    formTexts = translatedFormTexts();
    ui->comboBox_Language->addItems(languageNames(edition()));
    // removeTab takes the page off the tab bar but does not delete it, so the ui pointers to its
    // widgets stay valid for the setters and storeValues. The tabs after it move down by one
    // position.
    if (edition() == EditionOrvo)
        ui->tabWidget->removeTab(1);
    ui->widget_temppath->hide();
    // QDialog::rejected also comes when the dialog is left with Esc or the window's close button,
    // so the fields go back to the committed values on those ways out too. Running the slot twice
    // does no harm, as it just writes the same values again.
    connect(this, &QDialog::rejected, this, &SettingsDialog::on_buttonBox_rejected);

    // Kept in display order, so entry 9 is the default of shortcut 10. buildShortcutPage reads
    // this list and therefore has to run after the loop.
    for (int p = 0; p < ShortcutList::Count; ++p)
        defaultShortcutTexts << shortcuts[kShortcutIndex[p]];
    buildShortcutPage();

    // Fetched before the connections below are made, because enableApply uses the pointer and
    // setRange further down can already fire valueChanged when it moves a value into the range.
    applyButton = ui->buttonBox->button(QDialogButtonBox::Apply);
    applyButton->setEnabled(false);
    connect(applyButton, &QPushButton::clicked, this, &SettingsDialog::applyButtonClicked);

    for (QLineEdit *edit : {ui->lineEdit_Port, ui->lineEdit_SettingsPath, ui->lineEdit_DRPath, ui->lineEdit_TempPath})
        connect(edit, &QLineEdit::textChanged, this, &SettingsDialog::enableApply);
    for (QComboBox *box : {ui->comboBox_dateFormat, ui->comboBox_Language, ui->comboBox_KxsLan, ui->comboBox_showUAC,
                           ui->comboBox_GaugeType, ui->comboBox_ftpMode})
        connect(box, qOverload<int>(&QComboBox::currentIndexChanged), this, &SettingsDialog::enableApply);
    connect(ui->horizontalSlider_Uint, &QSlider::sliderMoved, this, &SettingsDialog::enableApply);
    connect(ui->spinBox_Uint, qOverload<int>(&QSpinBox::valueChanged), this, &SettingsDialog::enableApply);
    for (QCheckBox *box : {ui->checkBox_scrollCB, ui->checkBox_cMode, ui->checkBox_HTabsOnly, ui->checkBox_systemColors,
                           ui->checkBox_timespec_utc})
        connect(box, &QCheckBox::toggled, this, &SettingsDialog::enableApply);

    // Both widgets clamp to this range. An interval of 100 handed to setUpdateInterval stays 100
    // in updateInterval but shows as 250, and 250 is what the next storeValues takes.
    ui->spinBox_Uint->setRange(250, 5000);
    ui->horizontalSlider_Uint->setRange(250, 5000);
    // The gauge type has no visible choice, but its box still carries the value: setGaugeType
    // fills it and storeValues reads it back unchanged. Removing the box would lose the setting.
    ui->comboBox_GaugeType->hide();
    ui->label_34->hide();

    // One index i serves as the color's number, the button's place in colorButtons, its grid row
    // and the id that colorClicked receives. The buttons must be appended in this order, since
    // setColors and colorClicked find them by that number.
    auto *mapper = new QSignalMapper(this);
    for (int i = 0; i < ColorSettings::Count; ++i) {
        auto *button = new QToolButton(this);
        button->setIconSize(QSize(16, 16));
        button->setToolTip(tr(kColorTips[i]));
        connect(button, &QToolButton::clicked, mapper, qOverload<>(&QSignalMapper::map));
        mapper->setMapping(button, i);
        ui->gridLayout_colors->addWidget(button, i, 1);
        colorButtons << button;
    }
    connect(mapper, &QSignalMapper::mappedInt, this, &SettingsDialog::colorClicked);

    devicePort = 1551;
    updateInterval = 3000;
    // The two widgets drive each other. A drag sets the spin box, whose valueChanged sets the
    // slider to the value it already has, which changes nothing, so the exchange ends after one
    // round.
    connect(ui->horizontalSlider_Uint, &QSlider::sliderMoved, ui->spinBox_Uint, &QSpinBox::setValue);
    connect(ui->spinBox_Uint, qOverload<int>(&QSpinBox::valueChanged), ui->horizontalSlider_Uint, &QSlider::setValue);
    dateFormat = QStringLiteral("dd.MM.yyyy");
    kxsLanguage = 0;
    languageIndex = 0;
    compressedMode = true;
    hTabsOnly = true;
    allowScrollCb = false;
    gaugeType = 0;

    buildEncryptionPage();
}

SettingsDialog::~SettingsDialog()
{
    // Frees just the struct of pointers; the widgets in it belong to the dialog. The list, text
    // and certificate views are members held by value and were given a parent by the layouts. They
    // are destroyed before the QWidget base deletes its children and take themselves off their
    // parent first, so none is deleted twice.
    delete ui;
}

void SettingsDialog::buildShortcutPage()
{
    for (int p = 0; p < ShortcutList::Count; ++p) {
        auto *label = new QLabel(tr(kShortcutLabels[p]), this);
        auto *edit = new ShortcutEdit(this);
        // editingFinished is used instead of textChanged, so the setText calls here and in
        // showShortcuts do not enable Apply; the user's finished input does.
        connect(edit, &QLineEdit::editingFinished, this, &SettingsDialog::enableApply);
        edit->setText(defaultShortcutTexts.at(p));
        shortcutEdits << edit;
        // Eleven rows in the first pair of columns, nine in the second.
        const int row = p <= 10 ? p : p - 11;
        // Position 10 is the last row of the left pair, row 10 in columns 0 and 1. Position 11
        // starts the right pair at row 0 in columns 2 and 3, and position 19 ends it at row 8.
        const int column = p <= 10 ? 0 : 2;
        ui->shortcutLayout->addWidget(label, row, column);
        ui->shortcutLayout->addWidget(edit, row, column + 1);
    }
}

void SettingsDialog::buildEncryptionPage()
{
    auto *layout = new QVBoxLayout(ui->tab_Encryption);
    layout->addWidget(new QLabel(tr("TLS cipher suites"), ui->tab_Encryption));

    for (const char *suite : kCipherSuites) {
        auto *item = new QListWidgetItem(QString::fromLatin1(suite), &cipherSuiteList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    // Connected after the items are filled in. A new item already reports a change from setFlags,
    // before it has a check state, and cipherSuiteChanged would take the first one for an
    // unchecked last suite and show its message.
    connect(&cipherSuiteList, &QListWidget::itemChanged, this, &SettingsDialog::cipherSuiteChanged);
    auto *row = new QHBoxLayout;
    row->addWidget(&cipherSuiteList);
    auto *buttons = new QVBoxLayout;
    auto *up = new QPushButton(QStringLiteral("\u25b2"), ui->tab_Encryption);
    auto *down = new QPushButton(QStringLiteral("\u25bc"), ui->tab_Encryption);
    up->setObjectName(QStringLiteral("cipherSuiteUp"));
    down->setObjectName(QStringLiteral("cipherSuiteDown"));
    up->setFixedWidth(25);
    down->setFixedWidth(25);
    connect(up, &QPushButton::clicked, this, [this] { moveCipherSuite(-1); });
    connect(down, &QPushButton::clicked, this, [this] { moveCipherSuite(1); });
    buttons->addWidget(up);
    buttons->addWidget(down);
    buttons->addStretch();
    row->addLayout(buttons);
    layout->addLayout(row, 2);

    allowUnencryptedBox = new QCheckBox(tr("Allow unencrypted connections"), ui->tab_Encryption);
    allowUnencryptedBox->setObjectName(QStringLiteral("checkBox_allowUnencrypted"));
    layout->addWidget(allowUnencryptedBox);
    auto *unencryptedWarning = new QLabel(
        tr("Warning: without encryption, passwords and settings travel in clear text and the relay's identity is "
           "not checked. Allow this only for older relays on a network you trust."),
        ui->tab_Encryption);
    unencryptedWarning->setObjectName(QStringLiteral("label_unencryptedWarning"));
    unencryptedWarning->setWordWrap(true);
    unencryptedWarning->setStyleSheet(QStringLiteral("QLabel{color: #EE3B3B;}"));
    layout->addWidget(unencryptedWarning);
    connect(allowUnencryptedBox, &QCheckBox::toggled, this, &SettingsDialog::enableApply);

    // The root certificate that the relay's certificate must chain to: a PEM file, or the built-in one.
    auto *caRow = new QHBoxLayout;
    auto *caLabel = new QLabel(tr("CA file:"), ui->tab_Encryption);
    caCertEdit = new QLineEdit(ui->tab_Encryption);
    caCertEdit->setObjectName(QStringLiteral("lineEdit_caCertFile"));
    caCertEdit->setToolTip(tr("A PEM file holding the root certificate that the relays' certificates are checked "
                              "against. Leave empty for the built-in one."));
    caLabel->setBuddy(caCertEdit);
    auto *caBrowse = new QPushButton(QStringLiteral("..."), ui->tab_Encryption);
    caBrowse->setObjectName(QStringLiteral("pushButton_BrowseCaCert"));
    // The chosen file goes into the field alone; the setting is written by storeValues. A
    // cancelled dialog returns an empty name and leaves the field as it was.
    connect(caBrowse, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, tr("CA file"),
            QFileInfo(caCertEdit->text()).absolutePath(), tr("Certificates") + QStringLiteral(" (*.pem *.crt);;")
                + tr("All files") + QStringLiteral(" (*)"));
        if (!file.isEmpty())
            caCertEdit->setText(QDir::toNativeSeparators(file));
    });
    caRow->addWidget(caLabel);
    caRow->addWidget(caCertEdit, 1);
    caRow->addWidget(caBrowse);
    layout->addLayout(caRow);
    caInUseLabel = new QLabel(ui->tab_Encryption);
    caInUseLabel->setObjectName(QStringLiteral("label_caInUse"));
    caInUseLabel->setWordWrap(true);
    caInUseLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(caInUseLabel);
    // This value is read from the settings here instead of being handed in by a setter, and
    // storeValues writes it back under the same key. The text is set before textChanged is
    // connected, so filling the field does not enable Apply.
    caCertCommitted = QSettings().value(QLatin1String(KxTlsSocket::CaSettingKey)).toString();
    caCertEdit->setText(caCertCommitted);
    connect(caCertEdit, &QLineEdit::textChanged, this, &SettingsDialog::enableApply);
    showCaInUse();

    layout->addSpacing(10);
    layout->addWidget(new QLabel(tr("TLS connection parameters"), ui->tab_Encryption));
    connectionText.setReadOnly(true);
    connectionText.setPlainText(tr("No connection parameters"));
    layout->addWidget(&connectionText, 1);

    certificateModel.setHorizontalHeaderLabels({tr("Certificate"), tr("Value")});
    certificateView.setModel(&certificateModel);
    certificateView.setColumnWidth(0, 150);
    certificateView.header()->setDefaultAlignment(Qt::AlignCenter);
    certificateView.setEditTriggers(QAbstractItemView::NoEditTriggers);
    // In EditionLumo the certificate view is put in no layout and so does not appear on the page.
    // Its model exists all the same, and setServerCertificates can fill it without asking for the
    // edition.
    if (edition() != EditionLumo) {
        layout->addSpacing(10);
        auto *grid = new QGridLayout;
        grid->addWidget(new QLabel(tr("TLS server certificates"), ui->tab_Encryption), 0, 0);
        grid->addWidget(&certificateView, 1, 0);
        layout->addLayout(grid, 6);
    }
    layout->addStretch();
}

// Tells which root certificate counts now, which can differ from the text in the field. The origin
// gives the second half of the sentence, used both for a loaded certificate and for one that
// yielded no PEM data, where the error is added. A new origin needs its own case, or that half
// stays empty. The placeholder is visible only while the field is empty.
void SettingsDialog::showCaInUse()
{
    const KxTlsSocket::CaSource source = KxTlsSocket::defaultCaSource();
    const QString path = QDir::toNativeSeparators(source.path);
    // A certificate given on the command line overrides the field for this run; the field is what
    // the next start without it uses.
    caCertEdit->setPlaceholderText(source.origin == KxTlsSocket::CaReplaced && !source.path.isEmpty()
            ? tr("For this run: %1 (--ca-file)").arg(path)
            : tr("Built-in root certificate"));
    QString where;
    switch (source.origin) {
    case KxTlsSocket::CaReplaced:
        where = source.path.isEmpty()
            ? tr("given to the program for this run")
            : tr("from %1, given with --ca-file for this run only; the CA file above is not used").arg(path);
        break;
    case KxTlsSocket::CaSettingFile:
        where = tr("from the CA file %1").arg(path);
        break;
    case KxTlsSocket::CaBuiltIn:
        where = tr("built into the program");
        break;
    }
    if (source.pem.isEmpty()) {
        caInUseLabel->setText(tr("Root certificate in use: none, %1. %2").arg(where, source.error));
        return;
    }
    QString name = KxCertificateInfo::pemCommonName(source.pem);
    if (name.isEmpty())
        name = tr("(no common name)");
    caInUseLabel->setText(tr("Root certificate in use: \"%1\", %2.").arg(name, where));
}

// The button is enabled on any change signal, with no comparison to the committed values: typing a
// character and deleting it again leaves Apply enabled.
void SettingsDialog::enableApply()
{
    applyButton->setEnabled(true);
}

// Sets the committed member and the field together, as the setters after it do. If just the field
// were set, the next reject would bring the older member back. A changed text also fires
// enableApply; showEvent resets the button before the user sees it.
void SettingsDialog::setPort(int port)
{
    devicePort = port;
    ui->lineEdit_Port->setText(QString::number(port));
}

void SettingsDialog::setUpdateInterval(int interval)
{
    updateInterval = interval;
    ui->spinBox_Uint->setValue(interval);
}

// on_buttonBox_rejected calls this with the members themselves as arguments. That works because
// each reference is assigned only to its own member; assigning them crosswise or clearing one
// first would lose a path. The tool tip holds the whole path for fields too narrow to show it.
void SettingsDialog::setPaths(const QString &settingFiles, const QString &drFiles, const QString &temp)
{
    settingFilesPath = settingFiles;
    drFilesPath = drFiles;
    tempPath = temp;
    const std::pair<QLineEdit *, QString> fields[] = {
        {ui->lineEdit_SettingsPath, settingFiles}, {ui->lineEdit_DRPath, drFiles}, {ui->lineEdit_TempPath, temp}};
    for (const auto &field : fields) {
        field.first->setText(field.second);
        field.first->setToolTip(field.second);
    }
}

void SettingsDialog::setDateIndex(int index)
{
    dateIndex = index;
    ui->comboBox_dateFormat->setCurrentIndex(index);
    dateFormat = ui->comboBox_dateFormat->itemText(index);
    // An index outside the box, such as -1, has no item text; the default format then stands in,
    // so dateFormat does not end up empty here.
    if (dateFormat.isEmpty())
        dateFormat = QStringLiteral("dd.MM.yyyy");
}

void SettingsDialog::setLanguageIndex(int index)
{
    languageIndex = index;
    ui->comboBox_Language->setCurrentIndex(index);
}

void SettingsDialog::setKxsLanguage(int index)
{
    kxsLanguage = index;
    ui->comboBox_KxsLan->setCurrentIndex(index);
}

void SettingsDialog::setAllowScrollCb(bool allow)
{
    allowScrollCb = allow;
    ui->checkBox_scrollCB->setChecked(allow);
}

void SettingsDialog::setCompressedMode(bool on)
{
    compressedMode = on;
    ui->checkBox_cMode->setChecked(on);
}

void SettingsDialog::setHTabsOnly(bool on)
{
    hTabsOnly = on;
    ui->checkBox_HTabsOnly->setChecked(on);
}

void SettingsDialog::setSystemColors(bool on)
{
    useSystemColors = on;
    ui->checkBox_systemColors->setChecked(on);
}

void SettingsDialog::setShowUac(int index)
{
    showUac = index;
    ui->comboBox_showUAC->setCurrentIndex(index);
    // Changing the box above fires enableApply, so the button is disabled again. This also clears
    // an enabled state left by earlier calls or edits.
    applyButton->setEnabled(false);
}

void SettingsDialog::setGaugeType(int index)
{
    gaugeType = index;
    ui->comboBox_GaugeType->setCurrentIndex(index);
    applyButton->setEnabled(false);
}

void SettingsDialog::setTimeSpecUtc(bool utc)
{
    ui->checkBox_timespec_utc->setChecked(utc);
}

void SettingsDialog::setFtpMode(int mode)
{
    ui->comboBox_ftpMode->setCurrentIndex(mode);
}

// Both copies are set, so nothing counts as an unsaved edit afterwards. colorClicked changes only
// editedColors, and storeValues commits them. showEvent passes committedColors back in, which is
// how color edits that were never applied get dropped the next time the dialog is shown.
void SettingsDialog::setColors(const ColorSettings &colors)
{
    committedColors = colors;
    editedColors = colors;
    for (int i = 0; i < colorButtons.size(); ++i)
        colorButtons.at(i)->setIcon(filledIcon(colorButtons.at(i)->iconSize(), colors[i]));
}

void SettingsDialog::showShortcuts()
{
    for (int p = 0; p < ShortcutList::Count; ++p)
        shortcutEdits.at(p)->setText(shortcuts[kShortcutIndex[p]]);
}

// The single commit step, shared by OK and Apply. The time spec and the transfer mode have no
// member here and go straight to their global setters; the CA file goes to QSettings at once. The
// other values just land in members, for the owner of the dialog to pick up.
void SettingsDialog::storeValues()
{
    setEventTimeSpec(ui->checkBox_timespec_utc->isChecked() ? 1 : 0);
    setFtpTransferMode(ui->comboBox_ftpMode->currentIndex());
    updateInterval = ui->spinBox_Uint->value();
    bool ok = false;
    devicePort = ui->lineEdit_Port->text().toInt(&ok, 10);
    // Text that is not a whole decimal number, an empty field included, gives port 0.
    if (!ok)
        devicePort = 0;
    settingFilesPath = ui->lineEdit_SettingsPath->text();
    ui->lineEdit_SettingsPath->setToolTip(settingFilesPath);
    drFilesPath = ui->lineEdit_DRPath->text();
    tempPath = ui->lineEdit_TempPath->text();
    dateIndex = ui->comboBox_dateFormat->currentIndex();
    dateFormat = ui->comboBox_dateFormat->currentText();
    languageIndex = ui->comboBox_Language->currentIndex();
    kxsLanguage = ui->comboBox_KxsLan->currentIndex();
    allowScrollCb = ui->checkBox_scrollCB->isChecked();
    compressedMode = ui->checkBox_cMode->isChecked();
    hTabsOnly = ui->checkBox_HTabsOnly->isChecked();
    showUac = ui->comboBox_showUAC->currentIndex();
    gaugeType = ui->comboBox_GaugeType->currentIndex();
    committedColors = editedColors;
    useSystemColors = ui->checkBox_systemColors->isChecked();
    allowUnencryptedCommitted = allowUnencryptedBox->isChecked();
    // The link reads the file at each connect; an empty field means the built-in certificate.
    caCertCommitted = QDir::fromNativeSeparators(caCertEdit->text().trimmed());
    if (caCertCommitted.isEmpty())
        QSettings().remove(QLatin1String(KxTlsSocket::CaSettingKey));
    else
        QSettings().setValue(QLatin1String(KxTlsSocket::CaSettingKey), caCertCommitted);
    // Has to follow the write to the settings above, so that the label can tell the new source.
    showCaInUse();
    for (int p = 0; p < ShortcutList::Count; ++p)
        shortcuts[kShortcutIndex[p]] = shortcutEdits.at(p)->text();
}

// The position counts the tabs present now. Where the constructor removed tab 1, the tab designed
// as number 2 is reached with 1. A position out of range leaves the current tab.
void SettingsDialog::setCurrentTab(int position)
{
    if (position >= 0 && position < ui->tabWidget->count())
        ui->tabWidget->setCurrentIndex(position);
}

// Commits without emitting applied(), unlike the Apply button, so a caller has to take the new
// values over when the dialog is accepted.
void SettingsDialog::on_buttonBox_accepted()
{
    storeValues();
}

// Writes the committed members back into the widgets. The changes may enable Apply on the way,
// which lasts until showEvent disables it. Edited colors are not handled here but in showEvent.
void SettingsDialog::on_buttonBox_rejected()
{
    ui->spinBox_Uint->setValue(updateInterval);
    // Set on its own because the spin box emits no valueChanged when it already holds
    // updateInterval, and the slider would then not be told.
    ui->horizontalSlider_Uint->setValue(updateInterval);
    ui->lineEdit_Port->setText(QString::number(devicePort));
    setPaths(settingFilesPath, drFilesPath, tempPath);
    ui->comboBox_dateFormat->setCurrentIndex(dateIndex);
    ui->comboBox_KxsLan->setCurrentIndex(kxsLanguage);
    ui->comboBox_Language->setCurrentIndex(languageIndex);
    ui->checkBox_scrollCB->setChecked(allowScrollCb);
    ui->checkBox_cMode->setChecked(compressedMode);
    ui->checkBox_HTabsOnly->setChecked(hTabsOnly);
    ui->comboBox_showUAC->setCurrentIndex(showUac);
    ui->comboBox_GaugeType->setCurrentIndex(gaugeType);
    ui->checkBox_systemColors->setChecked(useSystemColors);
    allowUnencryptedBox->setChecked(allowUnencryptedCommitted);
    caCertEdit->setText(caCertCommitted);
    showShortcuts();
}

void SettingsDialog::setAllowUnencrypted(bool allow)
{
    allowUnencryptedCommitted = allow;
    allowUnencryptedBox->setChecked(allow);
}

// Order matters: the values are committed first, so that the receivers of applied() read the new
// ones. The button is disabled last, because setting the boxes can fire enableApply once more.
void SettingsDialog::applyButtonClicked()
{
    storeValues();
    emit applied();
    QElapsedTimer elapsed;
    elapsed.start();
    // Handles events for about a tenth of a second, so that work posted by the receivers, such as
    // the language change after a new translator, is done before the boxes are set below. User
    // input is handled as well, so other slots of the dialog can run inside this loop.
    while (elapsed.elapsed() <= 99)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ui->comboBox_Language->setCurrentIndex(languageIndex);
    ui->comboBox_KxsLan->setCurrentIndex(kxsLanguage);
    ui->comboBox_dateFormat->setCurrentIndex(dateIndex);
    applyButton->setEnabled(false);
}

void SettingsDialog::colorClicked(int id)
{
    if (id >= 0 && id < ColorSettings::Count) {
        // A cancelled color dialog returns an invalid color. The edit then ends here, with the old
        // color kept and Apply left as it was.
        const QColor color = QColorDialog::getColor(editedColors[id], this, QString());
        if (!color.isValid())
            return;
        editedColors[id] = color;
        colorButtons.at(id)->setIcon(filledIcon(colorButtons.at(id)->iconSize(), color));
    }
    applyButton->setEnabled(true);
}

void SettingsDialog::on_pushButton_exportColors_clicked()
{
    QString name = QFileDialog::getSaveFileName(this, tr("Export color settings"), QString(),
                                                tr("Color configurations") + QLatin1String(" (*.kxc)"));
    if (name.isEmpty())
        return;
    // The comparison is case-sensitive: "theme" becomes "theme.kxc", and a name ending in ".KXC"
    // gets the suffix added too.
    if (!name.endsWith(QLatin1String(".kxc")))
        name += QLatin1String(".kxc");
    saveColorsFile(name);
}

// Saves the committed colors, so edits not yet applied are not in the file. The bytes are built in
// memory first and handed over in one piece, which the whole-or-nothing write needs. On failure
// the user has already been told when false comes back.
bool SettingsDialog::saveColorsFile(const QString &path)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << committedColors;
    // Written whole or not at all: a full disk keeps an older theme of that name as it was.
    QString error;
    if (CheckedSave::write(path, bytes, &error))
        return true;
    QMessageBox::warning(this, tr("Save Colors"),
        tr("The colors could not be saved in %1: %2").arg(QDir::toNativeSeparators(path), error));
    return false;
}

void SettingsDialog::on_pushButton_loadColors_clicked()
{
    const QString name = QFileDialog::getOpenFileName(this, tr("Export color settings"), QString(),
                                                      tr("Color configurations") + QLatin1String(" (*.kxc)"));
    if (name.isEmpty())
        return;
    loadColorsFile(name);
}

// Reads into a local copy, so a damaged file leaves the colors untouched. A file that cannot be
// opened returns false without a message. A good theme is committed at once through setColors;
// Apply is enabled so that applied() can pass it on to the rest of the program.
bool SettingsDialog::loadColorsFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    ColorSettings loaded;
    if (!readColorTheme(&file, &loaded)) {
        QMessageBox::warning(this, tr("Load Colors"),
            tr("%1 is not a color theme (it is short or damaged). The colors were not changed.")
                .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    editedColors = loaded;
    setColors(editedColors);
    applyButton->setEnabled(true);
    return true;
}

// Returns an empty string when the user cancels, and the callers then leave their field alone.
// Otherwise they put the folder into the field and its tool tip, and storeValues commits it. The
// dialog starts from the committed path, not from text typed since.
QString SettingsDialog::chooseFolder(const QString &current)
{
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setDirectory(current);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

void SettingsDialog::on_pushButton_Browse_clicked()
{
    const QString folder = chooseFolder(settingFilesPath);
    if (!folder.isEmpty()) {
        ui->lineEdit_SettingsPath->setText(folder);
        ui->lineEdit_SettingsPath->setToolTip(folder);
    }
}

void SettingsDialog::on_pushButton_BrowseDR_clicked()
{
    const QString folder = chooseFolder(drFilesPath);
    if (!folder.isEmpty()) {
        ui->lineEdit_DRPath->setText(folder);
        ui->lineEdit_DRPath->setToolTip(folder);
    }
}

void SettingsDialog::on_pushButton_BrowseTemp_clicked()
{
    QMessageBox::warning(this, tr("Caution"),
                         tr("Stop! This directory is meant for temporary files only.\nEverything inside this directory "
                            "is removed at regular basis.\nChange this directory only if you know what you are doing!"),
                         QMessageBox::Ok);
    const QString folder = chooseFolder(tempPath);
    if (!folder.isEmpty()) {
        ui->lineEdit_TempPath->setText(folder);
        ui->lineEdit_TempPath->setToolTip(folder);
    }
}

void SettingsDialog::on_pushButton_advanced_clicked(bool checked)
{
    ui->widget_temppath->setVisible(checked);
}

// Wide enough for the widest entry in the font the box is shown in.
static void fitToEntries(QComboBox *box)
{
    // Applies the style sheet now; otherwise the font measured below could still be the one from
    // before it.
    box->ensurePolished();
    int widest = 0;
    for (int i = 0; i < box->count(); ++i)
        widest = qMax(widest, box->fontMetrics().horizontalAdvance(box->itemText(i)));
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    // The box's width less its text field is what frame and arrow take; the widest entry and two
    // average characters come on top. With a box of 100, a field of 76, a widest entry of 90 and
    // characters of 7, that is 24 + 90 + 14 = 128. At that width the sum comes out the same again,
    // so repeated showing does not make the box grow.
    const int needed = box->width() - field.width() + widest + 2 * box->fontMetrics().averageCharWidth();
    if (box->minimumWidth() < needed)
        box->setMinimumWidth(needed);
}

void SettingsDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A box sized before the style sheet's bold font reached it would cut its last letter ("dd.MM.yyy"):
    // each is made wide enough for its widest entry in the font it is shown in, with a little room.
    for (QComboBox *box : {ui->comboBox_dateFormat, ui->comboBox_Language, ui->comboBox_KxsLan, ui->comboBox_showUAC,
             ui->comboBox_ftpMode})
        fitToEntries(box);
    // The shortcut fields hold a combination of three keys whole.
    for (QLineEdit *edit : qAsConst(shortcutEdits)) {
        edit->ensurePolished();
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(QStringLiteral("Ctrl+Shift+Alt+W")) + 12);
    }
    // From here on, choices left over from an earlier showing go back to the committed values.
    // Each call may fire enableApply, so the button is disabled after all of them.
    ui->comboBox_Language->setCurrentIndex(languageIndex);
    ui->comboBox_KxsLan->setCurrentIndex(kxsLanguage);
    ui->comboBox_dateFormat->setCurrentIndex(dateIndex);
    ui->comboBox_showUAC->setCurrentIndex(showUac);
    ui->comboBox_GaugeType->setCurrentIndex(gaugeType);
    setColors(committedColors);
    showCaInUse();
    applyButton->setEnabled(false);
}

QStringList SettingsDialog::translatedFormTexts()
{
    // A form of our own, built in the translation now installed, says what the dialog's texts
    // would become; its widgets are created in the same order as the dialog's.
    QDialog scratch;
    Ui_SettingsDialog form;
    form.setupUi(&scratch);
    // The list is only ever compared as a whole, so its layout is free as long as it is the same
    // on each call. A kind of text not gathered here would not be noticed if it alone changed.
    // Labels the dialog adds in code are not part of the form and do not appear.
    QStringList texts {scratch.windowTitle()};
    const QList<QWidget *> widgets = scratch.findChildren<QWidget *>();
    for (QWidget *widget : widgets) {
        texts << widget->toolTip() << widget->statusTip() << widget->whatsThis();
        if (auto *label = qobject_cast<QLabel *>(widget))
            texts << label->text();
        else if (auto *button = qobject_cast<QAbstractButton *>(widget))
            texts << button->text();
        else if (auto *edit = qobject_cast<QLineEdit *>(widget))
            texts << edit->text() << edit->placeholderText();
        else if (auto *box = qobject_cast<QComboBox *>(widget))
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
        else if (auto *tabs = qobject_cast<QTabWidget *>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                texts << tabs->tabText(i) << tabs->tabToolTip(i);
    }
    return texts;
}

void SettingsDialog::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::LanguageChange)
        return;
    // Every translator installed posts a language change, also at start-up in the language the
    // dialog already shows: only new texts are applied.
    QStringList texts = translatedFormTexts();
    if (texts == formTexts)
        return;
    formTexts = std::move(texts);
    // The form's retranslation also puts its default port back; what the user has in the fields
    // stays, and the language change alone enables nothing.
    QLineEdit *const fields[]
        = {ui->lineEdit_Port, ui->lineEdit_SettingsPath, ui->lineEdit_DRPath, ui->lineEdit_TempPath};
    QStringList kept;
    for (QLineEdit *field : fields)
        kept << field->text();
    // Remembered because the retranslation can change field texts and so fire enableApply. The
    // blockers below cover just the restoring of the four fields; putting this state back at the
    // end covers the rest.
    const bool applyEnabled = applyButton->isEnabled();
    ui->retranslateUi(this);
    for (int i = 0; i < int(std::size(fields)); ++i) {
        const QSignalBlocker blocker(fields[i]);
        fields[i]->setText(kept.at(i));
    }
    applyButton->setEnabled(applyEnabled);
}

// Returns the checked suites from top to bottom, so moving an entry changes the order handed out.
// cipherSuiteChanged and setCipherSuites both keep at least one entry checked, so the list does
// not come back empty.
QStringList SettingsDialog::cipherSuites() const
{
    QStringList suites;
    for (int row = 0; row < cipherSuiteList.count(); ++row) {
        if (cipherSuiteList.item(row)->checkState() == Qt::Checked)
            suites << cipherSuiteList.item(row)->text();
    }
    return suites;
}

// Moves the stored names to the top in their stored order, checks them and unchecks the rest. From
// the first order, a stored AES-256, an unknown name and ChaCha20 give AES-256 in row 0, ChaCha20
// in row 1 and an unchecked AES-128 in row 2. An empty list, or one with no known name, changes
// nothing.
void SettingsDialog::setCipherSuites(const QStringList &stored)
{
    if (stored.isEmpty())
        return;
    QStringList found;
    int target = 0;
    const QSignalBlocker blocker(&cipherSuiteList);
    for (const QString &name : stored) {
        const QList<QListWidgetItem *> matches = cipherSuiteList.findItems(name, Qt::MatchExactly | Qt::MatchCaseSensitive);
        if (matches.isEmpty())
            continue;
        // takeItem hands the item over to the caller and insertItem gives it back to the list, so
        // nothing may return between the two. target advances for found names only, so an unknown
        // name leaves no gap.
        QListWidgetItem *item = cipherSuiteList.takeItem(cipherSuiteList.row(matches.first()));
        cipherSuiteList.insertItem(target++, item);
        found << name;
    }
    if (found.isEmpty())
        return;
    for (int row = 0; row < cipherSuiteList.count(); ++row) {
        QListWidgetItem *item = cipherSuiteList.item(row);
        item->setCheckState(found.contains(item->text()) ? Qt::Checked : Qt::Unchecked);
    }
}

// With no row selected currentRow is -1 and nothing moves, nor does the first row go up or the
// last one down. Since the item is taken out first, the target index is its final place. Making it
// current again lets repeated clicks carry the same suite on.
void SettingsDialog::moveCipherSuite(int step)
{
    const int row = cipherSuiteList.currentRow();
    const int to = row + step;
    if (row < 0 || to < 0 || to >= cipherSuiteList.count())
        return;
    const QSignalBlocker blocker(&cipherSuiteList);
    QListWidgetItem *item = cipherSuiteList.takeItem(row);
    cipherSuiteList.insertItem(to, item);
    cipherSuiteList.setCurrentRow(to);
}

// Runs after the change has been made, so it can just undo it. Checking a box is always allowed;
// unchecking is allowed as long as another suite stays checked.
void SettingsDialog::cipherSuiteChanged(QListWidgetItem *item)
{
    if (item->checkState() != Qt::Unchecked)
        return;
    for (int row = 0; row < cipherSuiteList.count(); ++row) {
        if (cipherSuiteList.item(row)->checkState() != Qt::Unchecked)
            return;
    }
    QMessageBox::information(this, tr("TLS cipher suites"), tr("At least one cipher suite must be chosen."),
                             QMessageBox::Ok);
    // Without the blocker, checking the item again would call this slot once more from within
    // itself.
    const QSignalBlocker blocker(&cipherSuiteList);
    item->setCheckState(Qt::Checked);
}

// Puts each parameter group on its own line by breaking after a closing bracket: "A (x) B (y)"
// becomes "A (x)" and "B (y)" on two lines. The split removes the bracket and the space, so the
// join has to put the bracket back.
void SettingsDialog::setConnectionParameters(const QString &description)
{
    if (description.isEmpty())
        connectionText.setPlainText(tr("No connection parameters"));
    else
        connectionText.setPlainText(description.split(QLatin1String(") ")).join(QLatin1String(")\n")));
}

// Turns "/C=FI/CN=relay1" into Country = FI and Common Name = relay1. A value runs up to the next
// slash. A short name missing from the table is kept as it stands. The map holds one value per
// name, so of two OU entries the later one stays, and the rows come out sorted by name, not in
// certificate order.
QMap<QString, QString> SettingsDialog::parseX509Name(const QString &oneLine)
{
    static const QMap<QString, QString> longNames = {
        {"C", "Country"},          {"ST", "State"},
        {"L", "Locality"},         {"O", "Organization"},
        {"OU", "Organizational Unit"}, {"CN", "Common Name"},
        {"emailAddress", "Email"}, {"title", "Title"},
        {"SN", "Surname"},         {"GN", "Given Name"},
        {"serialNumber", "Serial Number"}, {"postalCode", "Postal Code"},
        {"street", "Street Address"}, {"businessCategory", "Business Category"},
    };
    static const QRegularExpression attribute(QStringLiteral("([A-Za-z]+)=([^/]+)"));
    QMap<QString, QString> map;
    auto it = attribute.globalMatch(oneLine);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const QString shortName = match.captured(1);
        map.insert(longNames.value(shortName, shortName), match.captured(2));
    }
    return map;
}

// Rebuilds the tree with one top row per certificate and its details beneath. The certificates are
// only read and not freed here, so they stay the caller's; the model keeps texts, not pointers,
// and the chain may go away after the call.
void SettingsDialog::setServerCertificates(const QVector<x509_st *> &chain, const QVector<int> &verification)
{
    // Removing the rows, instead of clearing the model, keeps the column headers set in
    // buildEncryptionPage.
    certificateModel.removeRows(0, certificateModel.rowCount());
    for (int i = 0; i < chain.size(); ++i) {
        X509 *certificate = chain.at(i);
        // A skipped entry still counts in i, which keeps the index in step with verification and
        // the number in a fallback name equal to the place in the chain.
        if (!certificate)
            continue;
        const QMap<QString, QString> subject = parseX509Name(nameOneLine(X509_get_subject_name(certificate)));
        const QMap<QString, QString> issuer = parseX509Name(nameOneLine(X509_get_issuer_name(certificate)));

        auto *top = new QStandardItem(subject.value(QStringLiteral("Common Name"),
                                                    QStringLiteral("Certificate %1").arg(i + 1)));
        auto *status = new QStandardItem;
        // The results are matched to certificates by position, so they are used only when both
        // lists are equally long; otherwise the status cell stays empty. Code 0 reads "(0) Ok".
        if (verification.size() == chain.size()) {
            const int code = verification.at(i);
            QString text = QString::fromLatin1(X509_verify_cert_error_string(code));
            if (text.isEmpty())
                text = tr("Unknown");
            else
                text[0] = text.at(0).toUpper();
            status->setText(QStringLiteral("(%1) %2").arg(code).arg(text));
        }
        certificateModel.appendRow({top, status});

        // Returns the name item so that a row can become a parent itself: the Subject and Issuer
        // rows have an empty value and carry their attributes as children. The model takes
        // ownership of the items through appendRow.
        const auto addRow = [](QStandardItem *parent, const QString &name, const QString &value) {
            auto *nameItem = new QStandardItem(name);
            parent->appendRow({nameItem, new QStandardItem(value)});
            return nameItem;
        };
        addRow(top, tr("Issued on"), asn1Time(X509_get0_notBefore(certificate)));
        addRow(top, tr("Expires on"), asn1Time(X509_get0_notAfter(certificate)));
        for (const auto &[label, names] : {std::pair{tr("Subject"), &subject}, std::pair{tr("Issuer"), &issuer}}) {
            QStandardItem *group = addRow(top, label, QString());
            for (auto it = names->cbegin(); it != names->cend(); ++it)
                addRow(group, it.key(), it.value());
        }
        char description[64] = {};
        // The helper reports success with 0; on any other result the row is left out instead of
        // shown empty.
        if (kxtls_describe_key(X509_get0_pubkey(certificate), description, sizeof description) == 0)
            addRow(top, tr("Type"), QString::fromUtf8(description));
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        // The digest covers the public key's bits and not the whole certificate, so a certificate
        // renewed with the same key shows the same value.
        if (X509_pubkey_digest(certificate, EVP_sha256(), digest, &length) == 1) {
            QString text;
            for (unsigned int b = 0; b < length; ++b) {
                // Separators go before a byte, never before the first. The 32 bytes of SHA-256
                // thus make two lines of 16: byte 16 is preceded by a line break, the others by a
                // colon. Each byte is padded to two digits, so 10 shows as 0A.
                if (b > 0)
                    text += (b % 16 == 0) ? QStringLiteral("\n") : QStringLiteral(":");
                text += QStringLiteral("%1").arg(digest[b], 2, 16, QLatin1Char('0')).toUpper();
            }
            addRow(top, tr("Pubkey SHA-256"), text);
        }
    }
}
