#include "protectionview.h"

#include "genwizparamvalue.h"
#include "genwizresources.h"
#include "protectionmodule.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace {

enum Button { NoButton, SwapButton, CheckButton };

// One tile of the column. A test names its parameter by its place in the view's array, -1 for none.
struct Tile
{
    const char *name;
    int frame; // 0 the main frame, 1 "ZUR-HNT", 2 "KX-HP61"
    int param1;
    qint32 value1;
    ModuleCompare compare1;
    int param2;
    qint32 value2;
    ModuleCompare compare2;
    Button button;
    int modify;
};

using P = ProtectionView;

// clang-format off
const Tile Tiles[] = {
    {QT_TRANSLATE_NOOP("ProtectionView", "21 - Under impedance"), 0, P::Uim21, 1, CompareEqual, -1, 0, CompareEqual, SwapButton, P::Uim21},
    {QT_TRANSLATE_NOOP("ProtectionView", "51V - Voltage rest. O/C"), 0, P::Uim21, 0, CompareEqual, -1, 0, CompareEqual, SwapButton, P::Uim21},
    {QT_TRANSLATE_NOOP("ProtectionView", "24 - Volts per hertz"), 0, -1, 0, CompareEqual, -1, 0, CompareEqual, NoButton, -1},
    {QT_TRANSLATE_NOOP("ProtectionView", "25 - Synchro-check"), 0, P::Sync, 1, CompareEqual, -1, 0, CompareEqual, NoButton, -1},
    {QT_TRANSLATE_NOOP("ProtectionView", "27 - Under voltage"), 0, -1, 0, CompareEqual, -1, 0, CompareEqual, NoButton, -1},
    {QT_TRANSLATE_NOOP("ProtectionView", "27TN - 3rd harm. neutral UV"), 0, P::GndMeas, 3, CompareAtLeast, -1, 0, CompareEqual, NoButton, -1},
    {QT_TRANSLATE_NOOP("ProtectionView", "32 - Loss of prime mover"), 0, -1, 0, CompareEqual, -1, 0, CompareEqual, NoButton, -1},
    {QT_TRANSLATE_NOOP("ProtectionView", "40Q - Under excitation"), 0, P::Xex40, 0, CompareEqual, -1, 0, CompareEqual, SwapButton, P::Xex40},
    {QT_TRANSLATE_NOOP("ProtectionView", "40 - Under excitation"), 0, P::Xex40, 1, CompareEqual, -1, 0, CompareEqual, SwapButton, P::Xex40},
    {QT_TRANSLATE_NOOP("ProtectionView", "46 - Unbalance"), 0, -1, 0, CompareEqual, -1, 0, CompareEqual, NoButton, -1},
    {QT_TRANSLATE_NOOP("ProtectionView", "49G - Thermal protection"), 0, P::Thermal49G, 1, CompareEqual, -1, 0, CompareEqual, NoButton, -1},
    {QT_TRANSLATE_NOOP("ProtectionView", "50BF - Breaker failure"), 0, -1, 0, CompareEqual, -1, 0, CompareEqual, CheckButton, P::Breaker50BF},
    {QT_TRANSLATE_NOOP("ProtectionView", "50/27 - Inadvertent energizing"), 0, -1, 0, CompareEqual, -1, 0, CompareEqual, NoButton, -1},
    {QT_TRANSLATE_NOOP("ProtectionView", "50/51 - Over current"), 0, P::GenDif, 0, CompareEqual, -1, 0, CompareEqual, NoButton, -1},
    {QT_TRANSLATE_NOOP("ProtectionView", "50N/51N Stator earth-fault"), 0, P::GenGnd, 1, CompareAtLeast, P::GndMeas, 1, CompareAtLeast, NoButton, -1},
    {QT_TRANSLATE_NOOP("ProtectionView", "59 - Over voltage"), 0, -1, 0, CompareEqual, -1, 0, CompareEqual, NoButton, -1},
    {QT_TRANSLATE_NOOP("ProtectionView", "59N - Neutral over voltage"), 0, P::GndMeas, 3, CompareAtLeast, -1, 0, CompareEqual, NoButton, -1},
    {QT_TRANSLATE_NOOP("ProtectionView", "60 - Fuse failure"), 0, -1, 0, CompareEqual, -1, 0, CompareEqual, CheckButton, P::FuseFail60},
    {QT_TRANSLATE_NOOP("ProtectionView", "78PS - Pole slip"), 0, P::Island, 0, CompareEqual, -1, 0, CompareEqual, NoButton, -1},
    {QT_TRANSLATE_NOOP("ProtectionView", "78 - Vector jumping"), 0, P::Island, 0, CompareEqual, -1, 0, CompareEqual, NoButton, -1},
    {QT_TRANSLATE_NOOP("ProtectionView", "81 - Frequency"), 0, -1, 0, CompareEqual, -1, 0, CompareEqual, NoButton, -1},
    {QT_TRANSLATE_NOOP("ProtectionView", "87G - Generator differential"), 0, P::GenDif, 1, CompareEqual, -1, 0, CompareEqual, NoButton, -1},
    {QT_TRANSLATE_NOOP("ProtectionView", "87GN - Stator REF"), 0, P::GndMeas, 1, CompareAtLeast, P::GndMeas, 2, CompareAtMost, NoButton, -1},
    {QT_TRANSLATE_NOOP("ProtectionView", "51NR - Rotor earth-fault"), 1, P::GRot, 1, CompareEqual, -1, 0, CompareEqual, NoButton, -1},
    {QT_TRANSLATE_NOOP("ProtectionView", "64F - Field ground"), 2, P::Sync, 1, CompareEqual, -1, 0, CompareEqual, NoButton, -1},
    {QT_TRANSLATE_NOOP("ProtectionView", "AVR - Aut. voltage regulator"), 2, P::Sync, 1, CompareEqual, -1, 0, CompareEqual, NoButton, -1},
};
// clang-format on

// The tiles whose caption follows them: the first tile of the second and of the third frame.
constexpr int RotorTile = 24;
constexpr int FieldGroundTile = 25;

QFrame *addFrame(QLayout *viewLayout, QWidget *parent, const QString &styleSheet, QLabel *caption)
{
    auto *frame = new QFrame(parent);
    if (!styleSheet.isEmpty())
        frame->setStyleSheet(styleSheet);
    auto *layout = new QVBoxLayout(frame);
    layout->setAlignment(Qt::AlignTop);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    caption->setParent(frame);
    layout->addWidget(caption, 0, Qt::AlignHCenter);
    viewLayout->addWidget(frame);
    return frame;
}

} // namespace

ProtectionView::ProtectionView(WizardParam *const (&params)[ParamCount], QWidget *parent)
    : QWidget(parent)
{
    initGenWizResources();
    for (int i = 0; i < ParamCount; ++i)
        m_params[i] = params[i];

    setFixedWidth(130);
    setStyleSheet(QStringLiteral(
        ".QFrame{border: 1px solid black;} QLabel{font-size: 7pt;} QWidget{background-color: transparent;}"));
    auto *layout = new QVBoxLayout(this);
    layout->setAlignment(Qt::AlignTop);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    const QString blue = QStringLiteral("QFrame{border-color: #02a9fd;}QLabel{color: #02a9fd;}");
    QLabel *captions[3] = {new QLabel(tr("Relaying functions")), new QLabel(tr("ZUR-HNT")), new QLabel(tr("KX-HP61"))};
    QFrame *frames[3] = {addFrame(layout, this, QString(), captions[0]), addFrame(layout, this, blue, captions[1]),
        addFrame(layout, this, blue, captions[2])};

    const QIcon swapIcon(QStringLiteral(":/genwizres/swap.png"));
    QIcon checkIcon(QStringLiteral(":/genwizres/unchecked.png"));
    checkIcon.addFile(QStringLiteral(":/genwizres/checked.png"), QSize(), QIcon::Normal, QIcon::On);

    auto param = [this](int slot) { return slot >= 0 ? m_params[slot] : nullptr; };
    int index = 0;
    for (const Tile &tile : Tiles) {
        ++index;
        ModuleCondition condition;
        condition.param1 = param(tile.param1);
        condition.value1 = tile.value1;
        condition.compare1 = tile.compare1;
        condition.param2 = param(tile.param2);
        condition.value2 = tile.value2;
        condition.compare2 = tile.compare2;
        WizardParam *modify = tile.button == NoButton ? nullptr : param(tile.modify);
        const QIcon &icon = tile.button == CheckButton ? checkIcon : swapIcon;
        QFrame *frame = frames[tile.frame];
        auto *module = new ProtectionModule(
            tr(tile.name), index, condition, modify, modify ? icon : QIcon(), tile.button == CheckButton, frame);
        frame->layout()->addWidget(module);
        m_modules << module;

        connect(module, &ProtectionModule::showInfo, this, &ProtectionView::detailsRequested);
        // Every tile with a rule of its own follows the model, the pole-slip and vector-jump tiles
        // included: the write-out switches both functions off in permanent island mode.
        if (!condition.isEmpty() || modify)
            connect(this, &ProtectionView::updateModules, module, &ProtectionModule::updateModule);
        if (modify)
            connect(module, &ProtectionModule::requestWrite, this, &ProtectionView::requestWrite);
        if (index == RotorTile)
            connect(module, &ProtectionModule::hiddenChanged, captions[1], &QLabel::setHidden);
        else if (index == FieldGroundTile)
            connect(module, &ProtectionModule::hiddenChanged, captions[2], &QLabel::setHidden);
    }
}

ProtectionModule *ProtectionView::module(int index) const
{
    return index >= 1 && index <= m_modules.size() ? m_modules.at(index - 1) : nullptr;
}

void ProtectionView::updateView()
{
    setVisible(GenWizParamValue::toInt(m_params[Prot]) != 0);
    // Also while hidden, so that the tiles are current when the column shows again.
    emit updateModules();
}
