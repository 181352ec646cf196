#include "wizarditem.h"

#include "logicaloperator.h"
#include "wizardnumber.h"
#include "wizardparam.h"
#include "wizardresources.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QPainter>
#include <QStandardItemModel>
#include <QStyleOption>
#include <QToolButton>
#include <QtMath>

namespace {

const QString InfoHoverStyle
    = QStringLiteral("QLabel{color: #60caff;} WizardItem{background-color: rgba(200,200,200,50);}");

// An option the drop-down neither lists nor lets the keyboard reach.
void setOptionHidden(QComboBox *combo, int index, bool hidden)
{
    if (auto *view = qobject_cast<QListView *>(combo->view()))
        view->setRowHidden(index, hidden);
    if (auto *model = qobject_cast<QStandardItemModel *>(combo->model())) {
        if (QStandardItem *item = model->item(index))
            item->setEnabled(!hidden);
    }
}

// A value that names no option selects nothing rather than a neighbour of the list.
void selectOption(QComboBox *combo, int index)
{
    combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

// The decimals a step asks for: the characters after its last point.
int stepDecimals(const QString &step)
{
    const int point = step.lastIndexOf(QLatin1Char('.'));
    return point < 0 ? 0 : step.size() - point - 1;
}

} // namespace

WizardItem::WizardItem(WizardParam *param, QWidget *parent)
    : QWidget(parent)
    , m_param(param)
{
    initWizardResources();
    m_label = new QLabel;
    m_layout = new QHBoxLayout;
    setLayout(m_layout);
    m_layout->setSpacing(2);
    m_layout->setContentsMargins(0, 0, 0, 0);

    setLabelText(param->text);
    m_layout->addWidget(m_label);

    if (param->format == QLatin1String("%e")) {
        auto *combo = new QComboBox;
        combo->installEventFilter(this);
        combo->addItems(param->options);
        for (int i = 0; i < param->options.size(); ++i) {
            if (param->options.at(i).isEmpty())
                setOptionHidden(combo, i, true);
        }
        combo->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Preferred);
        selectOption(combo, param->value.toInt(nullptr, 10));
        m_layout->addWidget(combo);
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &WizardItem::comboBoxIndexChanged);
        m_editor = combo;
    } else {
        auto *edit = new QLineEdit(param->value);
        // Room for the largest value with two decimals and the frame, no more: the pages' columns stand side by
        // side and must fit a screen.
        const QString widest = QString::number(param->max.toDouble(), 'f', qMax(stepDecimals(param->step), 1));
        edit->setMinimumWidth(edit->fontMetrics().horizontalAdvance(widest) + 12);
        edit->setAlignment(Qt::AlignRight);
        edit->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        m_layout->addWidget(edit);
        auto *unit = new QLabel(param->unit);
        unit->setMinimumWidth(unit->fontMetrics().horizontalAdvance(param->unit) + 4);
        unit->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        m_layout->addWidget(unit);
        // Says why the field does not show what was typed: a value held at a limit, or a text refused.
        // It stands over the caption's free room, outside the layout: were it laid out, the field would
        // shrink and move for it, and the next click meant for the field would miss it.
        m_note = new QLabel(this);
        m_note->setObjectName(QStringLiteral("clampNote"));
        // Opaque over the caption, and no target of its own: a click there is the row's, as before.
        m_note->setStyleSheet(QStringLiteral("QLabel{color: #fa6423; background-color: palette(window);}"));
        m_note->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Its beginning, which names what was typed, stays in view when the caption's room is short.
        m_note->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_note->hide();
        connect(edit, &QLineEdit::editingFinished, this, &WizardItem::lineEditValueChanged);
        m_editor = edit;
    }

    m_trafoButton = new QToolButton(this);
    connect(m_trafoButton, &QToolButton::clicked, this, &WizardItem::trafoButtonClicked);
    m_layout->addWidget(m_trafoButton);
    m_trafoButton->hide();

    // A read-only row still answers info mode: only its editor is disabled.
    if (param->access == 0)
        m_editor->setEnabled(false);
    setFixedHeight(22);
}

WizardItem::~WizardItem() = default;

void WizardItem::setVisibilityCondition(QSharedPointer<LogicalOperator> condition)
{
    m_condition = std::move(condition);
}

void WizardItem::applyVisibility()
{
    if (m_condition)
        setVisible(m_condition->evaluate());
}

void WizardItem::setLabelText(const QString &text)
{
    m_label->setMinimumWidth(m_label->fontMetrics().horizontalAdvance(text) + 6);
    m_label->setText(text);
}

void WizardItem::comboBoxIndexChanged(int index)
{
    emit dataChanged(m_param->name, QString::number(index));
}

void WizardItem::lineEditValueChanged()
{
    auto *edit = qobject_cast<QLineEdit *>(m_editor);
    if (!edit)
        qFatal("Edit widget is invalid. Something wrong with the signal and slot connections.");
    // A decimal comma is read as the point it stands for; a text that is no number changes nothing.
    const QString typed = edit->text();
    const QString number = WizardNumber::typedText(typed);
    if (number.isEmpty()) {
        m_heldValue.clear();
        showNote(WizardNumber::refusedNote(typed));
        refreshEditor();
        return;
    }
    const QString note = WizardNumber::clampNote(*m_param, number);
    showNote(note);
    emit dataChanged(m_param->name, number);
    // Kept until the value changes from elsewhere.
    m_heldValue = note.isEmpty() ? QString() : m_param->value;
}

void WizardItem::showNote(const QString &note)
{
    if (!m_note)
        return;
    m_note->setText(note);
    m_note->setToolTip(note);
    m_editor->setToolTip(note);
    m_note->setVisible(!note.isEmpty());
    placeNote();
}

void WizardItem::placeNote()
{
    if (!m_note || m_note->isHidden())
        return;
    // At the right of the caption's slot, up to the field; a longer note covers the caption and is cut
    // at the field, and the field's tooltip has the whole text.
    const QRect slot = m_label->geometry();
    const int width = qMin(m_note->sizeHint().width(), slot.width());
    m_note->setGeometry(slot.right() + 1 - width, slot.y(), width, slot.height());
    m_note->raise();
}

void WizardItem::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeNote();
}

void WizardItem::trafoButtonClicked()
{
    switch (m_trafoStatus) {
    case Red:
        emit infoRequested(QStringLiteral(":/res/info/trafo_red.txt"));
        break;
    case Yellow:
        emit infoRequested(QStringLiteral(":/res/info/trafo_yellow.txt"));
        break;
    case Green:
        emit infoRequested(QStringLiteral(":/res/info/trafo_green.txt"));
        break;
    default:
        break;
    }
}

void WizardItem::updateItem()
{
    refreshEditor();
    applyVisibility();
    applyLinkedOptions();
    updateTrafoStatus();
}

void WizardItem::refreshEditor()
{
    const QSignalBlocker blocker(m_editor);
    if (auto *edit = qobject_cast<QLineEdit *>(m_editor)) {
        // The secondary three-phase fault currents against the relay's 250 A measuring limit.
        if (m_param->name == QLatin1String("WIZ1_HV3FLTC2") || m_param->name == QLatin1String("WIZ1_LV3FLTC2")) {
            const float current = m_param->value.toFloat();
            if (current >= 250)
                edit->setStyleSheet(QStringLiteral("QLineEdit{color: #fa2323;}"));
            else if (current >= 104)
                edit->setStyleSheet(QStringLiteral("QLineEdit{color: #fafa23;}"));
            else
                edit->setStyleSheet(QString());
        }
        edit->setText(QLocale().toString(m_param->value.toFloat(), 'f', stepDecimals(m_param->step)));
        if (!m_heldValue.isEmpty() && m_heldValue != m_param->value) {
            m_heldValue.clear();
            showNote(QString());
        }
    } else if (auto *combo = qobject_cast<QComboBox *>(m_editor)) {
        const int index = m_param->value.toInt(nullptr, 10);
        if (combo->currentIndex() != index)
            selectOption(combo, index);
    }
}

void WizardItem::applyLinkedOptions()
{
    auto *combo = qobject_cast<QComboBox *>(m_editor);
    if (!m_linkedParam || !combo)
        return;
    // The generator's earthing measurement: with an earthing of the generator (non-zero) its choices 3 and
    // 4 make no sense, without one its choices 1 and 2.
    QList<int> hidden;
    if (m_linkedParam->name == QLatin1String("WIZ2_GENGND")) {
        if (m_linkedParam->value.toInt(nullptr, 10) != 0)
            hidden = {3, 4};
        else
            hidden = {1, 2};
    }
    for (int i = 0; i < combo->count(); ++i)
        setOptionHidden(combo, i, hidden.contains(i));
    // Not blocked: the model has to hear of the fall-back choice.
    if (hidden.contains(combo->currentIndex()))
        combo->setCurrentIndex(0);
}

void WizardItem::updateTrafoStatus()
{
    if (!m_trafoParam)
        return;
    if (m_condition && !m_condition->evaluate()) {
        // A hidden row rates nothing, so it must not hold its group's status back.
        setTrafoState(Green, QStringLiteral(":/res/trafo_green.png"), false);
    } else {
        bool ok = false;
        float v = m_trafoParam->value.toFloat(&ok);
        if (!ok)
            v = qQNaN();
        if (v < 1)
            setTrafoState(Red, QStringLiteral(":/res/trafo_red.png"), true);
        else if (v >= 1 && v <= 2.4f)
            setTrafoState(Yellow, QStringLiteral(":/res/trafo_yellow.png"), true);
        else if (v > 2.4f)
            setTrafoState(Green, QStringLiteral(":/res/trafo_green.png"), false);
        // A check value that is no number leaves the last rating standing.
    }
    emit trafoStatusUpdated();
}

void WizardItem::setTrafoState(int status, const QString &icon, bool buttonShown)
{
    m_trafoStatus = status;
    m_trafoButton->setIcon(QIcon(icon));
    m_trafoButton->setVisible(buttonShown);
}

bool WizardItem::event(QEvent *event)
{
    // In info mode (the group has disabled its rows) a click anywhere on the row asks for its help text.
    if (event->type() == QEvent::MouseButtonRelease && !isEnabled()) {
        emit infoRequested(m_infoPath);
        event->accept();
        return true;
    }
    // Leaving info mode with the pointer on a row would otherwise keep that row highlighted.
    if (event->type() == QEvent::EnabledChange && isEnabled() && styleSheet() == InfoHoverStyle)
        setStyleSheet(QString());
    const bool handled = QWidget::event(event);
    // The caption has its place once the layout has run.
    if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
        placeNote();
    return handled;
}

bool WizardItem::eventFilter(QObject *watched, QEvent *event)
{
    // Scrolling over a wizard page must never change a selection on the way.
    // Ignored, the wheel goes on to the page, which scrolls.
    if (watched == m_editor && event->type() == QEvent::Wheel) {
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void WizardItem::enterEvent(QEvent *event)
{
    if (!isEnabled())
        setStyleSheet(InfoHoverStyle);
    QWidget::enterEvent(event);
}

void WizardItem::leaveEvent(QEvent *event)
{
    if (!isEnabled())
        setStyleSheet(QString());
    QWidget::leaveEvent(event);
}

void WizardItem::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    // A plain QWidget subclass paints no style-sheet background of its own.
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}
