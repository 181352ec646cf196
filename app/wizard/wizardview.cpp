#include "wizardview.h"

#include "logicaloperator.h"
#include "wizarddiagramitem.h"
#include "wizarddiffcharac.h"
#include "wizardfiles.h"
#include "wizardgroup.h"
#include "wizardinfodialog.h"
#include "wizarditem.h"
#include "wizardproblemline.h"
#include "wizardradioitem.h"
#include "soundplayer.h"
#include "wizardresources.h"
#include "wizardviewloader.h"
#include "wizardwindow.h"
#include "wizardwritewatch.h"

#include "base/appglobals.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPixmap>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>
#include <QXmlStreamReader>

namespace {

const QString FileFilter = QStringLiteral("Wizard file (*.kxwz)");
const QString StartPicture = QStringLiteral(":/res/write_anim_start.png");

// The transformer grammar wired to the window: rows and radio choices report to the window's dataChanged,
// help requests go to showInfo, and every widget refreshes on the window's updateItems.
class TrafoPageLoader : public WizardViewLoader
{
public:
    TrafoPageLoader(WizardView *window, QGridLayout *grid, QMap<QString, WizardParam> *params)
        : WizardViewLoader(window, grid, params)
        , m_window(window)
    { }

protected:
    void connectGroup(WizardGroup *group, bool currentCheck) override
    {
        QObject::connect(group, &WizardGroup::infoRequested, m_window, &WizardView::showInfo);
        QObject::connect(m_window, &WizardView::updateItems, group, &WizardGroup::updateVisibility);
        if (currentCheck)
            QObject::connect(m_window, &WizardView::updateItems, group, &WizardGroup::updateCurrentInfo);
    }

    void connectItem(WizardItem *item) override
    {
        QObject::connect(item, &WizardItem::dataChanged, m_window, &WizardView::dataChanged);
        QObject::connect(item, &WizardItem::infoRequested, m_window, &WizardView::showInfo);
        QObject::connect(m_window, &WizardView::updateItems, item, &WizardItem::updateItem);
    }

    void connectRadio(WizardRadioItem *radio) override
    {
        QObject::connect(radio, &WizardRadioItem::dataChanged, m_window, &WizardView::dataChanged);
        QObject::connect(m_window, &WizardView::updateItems, radio, &WizardRadioItem::updateItem);
    }

    void connectPlot(WizardDiffCharac *plot) override
    {
        QObject::connect(m_window, &WizardView::dataChanged, plot, qOverload<>(&QWidget::update));
        QObject::connect(m_window, &WizardView::updateItems, plot, &WizardDiffCharac::updateVisibility);
    }

    void connectPicture(WizardDiagramItem *picture) override
    {
        QObject::connect(m_window, &WizardView::updateItems, picture, &WizardDiagramItem::updateItem);
    }

private:
    WizardView *m_window;
};

} // namespace

WizardView::WizardView(QWidget *parent)
    : QDialog(parent)
    , m_animationLabel(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_soundPlayer(SoundPlayer::program())
    , m_files(this, FileFilter, QStringLiteral("kxwz"))
{
    initWizardResources();
    qRegisterMetaType<WizardView::OnlineMode>("WizardView::OnlineMode");
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint);
    resize(900, 600);
    // The Part leaves the title to the window's maker; this one names the wizard.
    setWindowTitle(tr("Transformer differential protection wizard"));
    m_grid = new QGridLayout;

    m_scrollArea = new QScrollArea(this);
    m_scrollArea->setWidgetResizable(true);
    auto *layout = new QVBoxLayout(this);
    auto *tools = new QHBoxLayout;
    tools->setAlignment(Qt::AlignLeft);
    layout->addLayout(tools);
    m_problemLine = new WizardProblemLine(this);
    layout->addWidget(m_problemLine);
    layout->addWidget(m_scrollArea);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("scrollWidget"));
    page->setLayout(m_grid);
    m_scrollArea->setWidget(page);

    m_tools = WizardToolRow(this, tools, QStringLiteral(":/res/"), QStringLiteral(":/res/"));

    connect(m_tools.openButton, &QToolButton::clicked, this, &WizardView::openFile);
    connect(m_tools.saveButton, &QToolButton::clicked, this, &WizardView::saveFile);
    connect(m_tools.saveAsButton, &QToolButton::clicked, this, &WizardView::saveFileAs);
    connect(this, &WizardView::dataChanged, this, &WizardView::dataModified);
    connect(m_tools.writeButton, &QToolButton::clicked, this, &WizardView::writeClicked);
    connect(m_tools.connectButton, &QToolButton::clicked, this, &WizardView::connectClicked);
    connect(&m_animationTimer, &QTimer::timeout, this, &WizardView::animate);
    m_animationTimer.setSingleShot(true);

    m_animationLabel.setObjectName(QStringLiteral("writeAnimation"));
    m_animationLabel.setAttribute(Qt::WA_TranslucentBackground);
    const QPixmap start(StartPicture);
    m_animationLabel.setPixmap(start);
    m_animationPicture = StartPicture;
    m_animationLabel.setGeometry(100, 100, start.width(), start.height());

    m_writeWatch = new WizardWriteWatch(this);
    connect(m_writeWatch, &WizardWriteWatch::succeeded, this, &WizardView::writeSucceeded);
    connect(m_writeWatch, &WizardWriteWatch::failed, this, &WizardView::writeEnded);
}

WizardView::~WizardView() = default;

namespace {

struct SoundSource
{
    const char *source;
    int voice;
};
constexpr SoundSource SoundSources[] = {{"qrc:/res/blink.wav", 0}, {"qrc:/res/blink.wav", 1}, {"qrc:/res/hit.wav", 0},
                                        {"qrc:/res/argh.wav", 0}, {"qrc:/res/scanner.wav", 0}};

} // namespace

void WizardView::playSound(Sound which)
{
    m_soundPlayer->play(QLatin1String(SoundSources[which].source), SoundSources[which].voice);
}

void WizardView::stopSound(Sound which)
{
    m_soundPlayer->stop(QLatin1String(SoundSources[which].source), SoundSources[which].voice);
}

bool WizardView::soundIsPlaying(Sound which) const
{
    return m_soundPlayer->isPlaying(QLatin1String(SoundSources[which].source), SoundSources[which].voice);
}

QMessageBox *WizardView::writeMessage() const
{
    return m_writeMessage.data();
}

bool WizardView::loadView(const QString &path)
{
    TrafoPageLoader loader(this, m_grid, m_params);
    return loader.load(path);
}

QSharedPointer<LogicalOperator> WizardView::parseVisibility(QXmlStreamReader &xml)
{
    TrafoPageLoader loader(this, m_grid, m_params);
    return loader.parseVisibility(xml);
}

// ---- The page and the model's answers ----

void WizardView::updateView()
{
    emit updateItems();
}

void WizardView::showInfo(QString imagePath)
{
    auto *info = new WizardInfoDialog(imagePath, this);
    info->setStyleSheet(styleSheet());
    info->setWindowModality(Qt::WindowModal);
    info->show();
}

void WizardView::fileSaved()
{
    m_modified = false;
    m_discarded = false;
    m_files.takeRequested();
    if (m_closeAfterSave)
        close();
}

void WizardView::fileOpened()
{
    m_modified = false;
    m_discarded = false;
    m_files.takeRequested();
}

void WizardView::showError(QString msg)
{
    if (m_closeAfterSave) {
        m_closeAfterSave = false;
        m_quitAnswer = 0;
    }
    QMessageBox::critical(this, tr("Error"), msg, QMessageBox::Ok);
}

void WizardView::setIp(QString ip)
{
    m_tools.addressField->setText(ip);
}

void WizardView::setCalculationProblems(const QStringList &problems, bool blocksWrite)
{
    m_problemLine->setProblems(problems, blocksWrite);
}

// ---- Files and closing ----

void WizardView::openFile()
{
    const QString name = m_files.chooseOpen();
    if (!name.isEmpty())
        emit openRequested(name);
}

bool WizardView::saveFile()
{
    const QString name = m_files.chooseSave();
    if (name.isEmpty())
        return false;
    emit saveRequested(name);
    return true;
}

void WizardView::saveFileAs()
{
    const QString name = m_files.chooseSaveAs();
    if (!name.isEmpty())
        emit saveRequested(name);
}

void WizardView::dataModified()
{
    m_modified = true;
    m_discarded = false;
}

void WizardView::closeEvent(QCloseEvent *event)
{
    if (!m_modified || m_quitAnswer != 0) {
        m_quitAnswer = 0;
        m_closeAfterSave = false;
        QDialog::closeEvent(event);
        return;
    }
    auto *question = new QMessageBox(QMessageBox::Question, tr("Quit"),
        tr("You have some unsaved changes. Do you want to save before quitting?"),
        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    question->setAttribute(Qt::WA_DeleteOnClose);
    connect(question, &QMessageBox::finished, this, &WizardView::quitResult);
    question->show();
    event->ignore();
}

void WizardView::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool WizardView::confirmExit()
{
    if (!m_modified || m_discarded)
        return true;
    return WizardFiles::confirmExit(this, tr("transformer"), exitQuestion, [this] { return saveFile() && !m_modified; });
}

void WizardView::quitResult(int result)
{
    m_quitAnswer = result;
    switch (result) {
    case QMessageBox::Save:
        m_closeAfterSave = true;
        if (!saveFile()) {
            m_closeAfterSave = false;
            m_quitAnswer = 0;
        }
        break;
    case QMessageBox::Discard:
        m_discarded = true;
        close();
        break;
    case QMessageBox::Cancel:
        m_quitAnswer = 0;
        break;
    default:
        break;
    }
}

// ---- The relay ----

void WizardView::connectClicked()
{
    if (m_onlineMode == Offline)
        emit connectRequest(m_tools.addressField->text());
    else if (m_onlineMode == Online)
        emit disconnectRequest();
}

void WizardView::setOnlineMode(WizardView::OnlineMode mode)
{
    m_onlineMode = mode;
    if (mode == Online) {
        m_tools.connectButton->setIcon(QIcon(QStringLiteral(":/res/disconnect.png")));
        m_tools.writeButton->setEnabled(true);
    } else if (mode == Offline) {
        m_tools.connectButton->setIcon(QIcon(QStringLiteral(":/res/connect.png")));
        // Offline the write goes into the open package, as an edit that Write Settings sends later.
        m_tools.writeButton->setEnabled(true);
        endAnimation();
        m_writeWatch->linkLost();
    }
}

void WizardView::writeClicked()
{
    // A calculated setting that is stale or cut off would reach the relay as if it were right.
    if (m_problemLine->blocksWrite()) {
        showWriteMessage(m_problemLine->refusalText());
        return;
    }
    if (m_writeWatch->isPending())
        return;
    m_valuesWritten = false;
    m_animationFinished = false;
    m_completionShown = false;
    m_endRequested = false;
    m_animationStep = 0;
    m_animationTimer.start(0);
    m_writeWatch->start();
    emit writeToRelayRequest();
}

void WizardView::valuesWritten(bool success)
{
    m_writeWatch->finish(success);
}

void WizardView::writeRefused(const QStringList &names, const QStringList &values)
{
    m_writeWatch->refused(names, values);
}

void WizardView::writeFailed(const QString &reason)
{
    m_writeWatch->fail(reason);
}

void WizardView::writeSucceeded()
{
    m_valuesWritten = true;
}

void WizardView::writeEnded(const QString &message)
{
    endAnimation();
    showWriteMessage(message);
}

void WizardView::showWriteMessage(const QString &text)
{
    if (m_writeMessage)
        m_writeMessage->close();
    auto *box = new QMessageBox(QMessageBox::Critical, tr("Error"), QString(), QMessageBox::Ok, this);
    // Parameter names and values are shown as they stand; a list of them goes into the details.
    box->setTextFormat(Qt::PlainText);
    WizardWriteWatch::setMessage(box, text);
    box->setAttribute(Qt::WA_DeleteOnClose);
    m_writeMessage = box;
    box->open();
}

// ---- The write animation ----

void WizardView::showAnimationPicture(const QString &name)
{
    m_animationPicture = name;
    m_animationLabel.setPixmap(QPixmap(name));
}

void WizardView::showCompletion()
{
    if (m_completionShown)
        return;
    auto *box = new QMessageBox(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(true);
    box->setText(m_onlineMode == Online
            ? tr("Writing data to the relay complete.")
            : tr("The values are in the open package as edits: Write Settings sends them to the relay."));
    connect(box, &QMessageBox::finished, this, &WizardView::finishAnimation);
    box->show();
    m_completionShown = true;
}

void WizardView::endAnimation()
{
    m_endRequested = true;
    m_animationStep = 13;
    m_animationFinished = true;
    m_completionShown = true;
    // A label left without a pending step still closes.
    if (m_animationLabel.isVisible() && !m_animationTimer.isActive())
        m_animationTimer.start(0);
}

void WizardView::finishAnimation()
{
    m_animationFinished = true;
}

void WizardView::animate()
{
    m_animationTimer.stop();
    const QString suffix = edition() == 0 ? QString() : QStringLiteral("_b");
    auto picture = [&](const char *stem) {
        showAnimationPicture(QStringLiteral(":/res/write_anim_%1%2.png").arg(QLatin1String(stem), suffix));
    };
    // Showing the label and starting or stopping a sound can run the event loop, and with it the write's end:
    // an end that came meanwhile stands.
    auto next = [this](int step, int ms) {
        m_animationStep = m_endRequested ? 13 : step;
        m_animationTimer.start(ms);
    };
    switch (m_animationStep) {
    case 0:
        stopSound(Blink1);
        stopSound(Blink2);
        stopSound(Hit);
        m_flickerCount = 0;
        m_stickCount = 0;
        m_animationLabel.show();
        showAnimationPicture(StartPicture);
        next(1, 500);
        break;
    case 1:
        picture("normal");
        next(2, 1000);
        break;
    case 2:
        picture("blink");
        playSound(Blink1);
        next(3, 100);
        break;
    case 3:
        picture("normal");
        next(4, 200);
        break;
    case 4:
        picture("blink");
        playSound(Blink2);
        next(5, 100);
        break;
    case 5:
        picture("normal");
        next(6, 1000);
        break;
    case 6:
        picture("stickraise_glow");
        playSound(Argh);
        next(7, 1000);
        break;
    case 7:
        picture("stickraise");
        next(8, 22);
        break;
    case 8: {
        picture("stickraise_glow");
        const int step = m_stickCount <= 11 ? 7 : 9;
        ++m_stickCount;
        next(step, 22);
        break;
    }
    case 9:
        picture("stickhit");
        playSound(Hit);
        next(11, 500);
        break;
    case 10:
        picture("dark");
        next(11, 10);
        break;
    case 11:
        picture("lightoff");
        if (m_flickerCount <= 79 || !m_valuesWritten) {
            ++m_flickerCount;
            next(10, 10);
        } else {
            if (m_animationFinished)
                next(13, 0);
            else
                next(12, 800);
            showCompletion();
        }
        break;
    case 12:
        picture("lighton");
        stopSound(Scanner);
        if (soundIsPlaying(Scanner)) {
            m_animationTimer.start(0);
            break;
        }
        playSound(Scanner);
        if (m_animationFinished)
            next(13, 0);
        else
            next(11, 500);
        showCompletion();
        break;
    case 13:
        showAnimationPicture(StartPicture);
        QTimer::singleShot(0, &m_animationLabel, &QLabel::close);
        break;
    default:
        break;
    }
}

void WizardView::showEvent(QShowEvent *event)
{
    if (!m_fittedToPage) {
        m_fittedToPage = true;
        WizardWindow::fitToPage(this, m_scrollArea);
    }
    QDialog::showEvent(event);
}
