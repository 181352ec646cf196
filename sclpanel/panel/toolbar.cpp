/*
 * Builds a row of icon commands and turns clicks on them into the bar's own signals. The
 * constructor creates the actions, menus and buttons without any text and ends with retranslate,
 * which is the one place that names them. changeEvent calls retranslate again when the language
 * changes, so texts follow the translator without rebuilding the bar. The setters only enable or
 * disable existing actions or swap the edition icon.
 */
#include "toolbar.h"

#include <QAction>
#include <QEvent>
#include <QIcon>
#include <QMenu>
#include <QToolButton>

namespace sclpanel {

namespace {

// Makes a menu action that has an icon but no text yet; the caller must keep the pointer so that
// retranslate can name it. The menu owns the action.
QAction *menuEntry(QMenu *menu, const char *icon)
{
    QAction *action = menu->addAction(QIcon(QLatin1String(icon)), QString());
    action->setShortcut(QKeySequence());
    return action;
}

} // namespace

// The order of the calls is the order of the items on the bar. The texts come last because
// retranslate uses the action and button pointers without checking them, so a new action has to be
// created before that call.
ToolBar::ToolBar(QWidget *parent)
    : QToolBar(parent)
{
    m_openMenu = new QMenu(this);
    m_openExisting = menuEntry(m_openMenu, ":/icons/open.png");
    connect(m_openExisting, &QAction::triggered, this, &ToolBar::openExistingFileTriggerred);
    m_openEmptyEd1 = menuEntry(m_openMenu, ":/icons/open-tool-button-ed1.png");
    // triggered carries only a checked flag, so a lambda supplies the edition number. The action
    // is the context object, which ends the connection together with the action.
    connect(m_openEmptyEd1, &QAction::triggered, m_openEmptyEd1, [this] { emit openEmptyFileTriggered(1); });
    m_openEmptyEd2 = menuEntry(m_openMenu, ":/icons/open-tool-button-ed2.png");
    connect(m_openEmptyEd2, &QAction::triggered, m_openEmptyEd2, [this] { emit openEmptyFileTriggered(2); });
    m_openIcdEd1 = menuEntry(m_openMenu, ":/icons/open-tool-button-ed1.png");
    connect(m_openIcdEd1, &QAction::triggered, m_openIcdEd1, [this] { emit openIcdFileTriggered(1); });
    m_openIcdEd2 = menuEntry(m_openMenu, ":/icons/open-tool-button-ed2.png");
    connect(m_openIcdEd2, &QAction::triggered, m_openIcdEd2, [this] { emit openIcdFileTriggered(2); });

    m_openButton = new QToolButton(this);
    m_openButton->setIcon(QIcon(QStringLiteral(":/icons/open.png")));
    m_openButton->setMenu(m_openMenu);
    // The button has no action of its own, so a plain click opens the menu at once. The style
    // sheet below shrinks the menu arrow to nothing, leaving just the icon.
    m_openButton->setPopupMode(QToolButton::InstantPopup);
    m_openButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { width: 0px; height: 0px; }"));
    addWidget(m_openButton);

    // Creates an action on the bar and forwards its click to the given signal. The signals passed
    // in take no argument, so Qt drops the checked flag of triggered.
    const auto add = [this](const char *icon, void (ToolBar::*signal)()) {
        QAction *action = addAction(QIcon(QLatin1String(icon)), QString());
        connect(action, &QAction::triggered, this, signal);
        return action;
    };
    m_save = add(":/icons/save.png", &ToolBar::saveTriggerred);
    m_saveKxs = add(":/icons/savekxs.png", &ToolBar::saveKxsTriggerred);
    m_saveAs = add(":/icons/saveas.png", &ToolBar::saveAsTriggerred);
    m_exportDatasets = add(":/icons/exportds.png", &ToolBar::exportDatasetTriggerred);
    m_exportLogicalNodes = add(":/icons/exportln.png", &ToolBar::exportLogicalNodeTriggerred);
    addSeparator();
    m_editConfiguration = add(":/icons/device.png", &ToolBar::editConfigurationTriggerred);
    m_editDatasets = add(":/icons/editds.png", &ToolBar::editDatasetTriggerred);
    m_editLogicalNodes = add(":/icons/editln.png", &ToolBar::editLogicalNodeTriggerred);
    addSeparator();
    m_sendToRelay = add(":/icons/send.png", &ToolBar::sendToRelayTriggerred);
    m_gooseSettings = add(":/icons/goose.png", &ToolBar::gooseSetttingTriggerred);

    // This menu needs no member, unlike m_openMenu: the bar owns it as a child, and later code
    // reaches only its two actions.
    auto *defaultMenu = new QMenu(this);
    m_defaultEd1 = menuEntry(defaultMenu, ":/icons/open-tool-button-ed1.png");
    connect(m_defaultEd1, &QAction::triggered, m_defaultEd1, [this] { emit getDefaultFileTriggerred(1); });
    m_defaultEd2 = menuEntry(defaultMenu, ":/icons/open-tool-button-ed2.png");
    connect(m_defaultEd2, &QAction::triggered, m_defaultEd2, [this] { emit getDefaultFileTriggerred(2); });
    m_defaultButton = new QToolButton(this);
    m_defaultButton->setIcon(QIcon(QStringLiteral(":/icons/resetcid.png")));
    m_defaultButton->setMenu(defaultMenu);
    m_defaultButton->setPopupMode(QToolButton::InstantPopup);
    m_defaultButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator{width: 0px;height: 0px;}"));
    addWidget(m_defaultButton);

    // Pushes the edition indicator to the right end.
    auto *spacer = new QWidget(this);
    // The spacer takes up the free width, so whatever is added after it lands at the right edge.
    spacer->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    spacer->show();
    addWidget(spacer);

    // A push button inside a dialog can become the one that Enter presses. This one only displays
    // a picture, so both default modes are switched off.
    m_editionIndicator.setDefault(false);
    m_editionIndicator.setAutoDefault(false);
    m_editionIndicator.setIconSize(QSize(80, 24));
    m_editionIndicator.setStyleSheet(QStringLiteral("border: none;background-color: transparent;max-height: 100px"));
    addWidget(&m_editionIndicator);

    setStyleSheet(QStringLiteral("QToolBar{   background-color: transparent;   border: none;   border-bottom: 1px "
                                 "solid #26C6DA;   min-width: 3em;}QToolBar::separator{   background-color: "
                                 "#26C6DA;   width: 1px;   height: 4em;}"));
    retranslate();
}

// The by-value indicator leaves its parent in its own destructor, before the base deletes the children.
ToolBar::~ToolBar() = default;

// tr looks a text up at the moment of the call, so running this again under another translator
// renames everything. The two menu buttons get tool tips because they have no action to take a
// text from.
void ToolBar::retranslate()
{
    m_openExisting->setText(tr("Existing SCL file"));
    m_openEmptyEd1->setText(tr("Empty edition 1 .CID file"));
    m_openEmptyEd2->setText(tr("Empty edition 2 .CID file"));
    m_openIcdEd1->setText(tr("Edition 1 .ICD file"));
    m_openIcdEd2->setText(tr("Edition 2 .ICD file"));
    m_save->setText(tr("Save SCL file"));
    m_saveKxs->setText(tr("Save to .kxs"));
    m_saveAs->setText(tr("Save SCL file as.."));
    m_exportDatasets->setText(tr("Export datasets info"));
    m_exportLogicalNodes->setText(tr("Export logical nodes info"));
    m_editConfiguration->setText(tr("Edit configurations"));
    m_editDatasets->setText(tr("Edit datasets"));
    m_editLogicalNodes->setText(tr("Edit logical nodes"));
    m_sendToRelay->setText(tr("Send to relay"));
    m_gooseSettings->setText(tr("GOOSE subscriptions"));
    m_defaultEd1->setText(tr("Create default edition 1 .CID file"));
    m_defaultEd2->setText(tr("Create default edition 2 .CID file"));
    m_defaultButton->setToolTip(tr("Get default .CID file"));
    m_openButton->setToolTip(tr("Open"));
}

void ToolBar::changeEvent(QEvent *event)
{
    // Qt sends this event when a translator is installed or removed, not only on an explicit
    // switch of language.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// Switches seven actions together. Saving to .kxs, sending to the relay and the GOOSE
// subscriptions are left out because each has its own setter, and the open and default menus are
// not touched.
void ToolBar::setFileEditActionsEnabled(bool enabled)
{
    for (QAction *action : {m_save, m_saveAs, m_editConfiguration, m_editDatasets, m_editLogicalNodes, m_exportDatasets,
             m_exportLogicalNodes})
        action->setEnabled(enabled);
}

void ToolBar::setSaveToKxsEnabled(bool enabled)
{
    m_saveKxs->setEnabled(enabled);
}

void ToolBar::setSendToRelayEnabled(bool enabled)
{
    m_sendToRelay->setEnabled(enabled);
}

void ToolBar::setEditGooseEnabled(bool enabled)
{
    m_gooseSettings->setEnabled(enabled);
}

bool ToolBar::isSaveToKxsEnabled() const
{
    return m_saveKxs->isEnabled();
}

// An icon once shown is not cleared: 2 followed by 0 still shows edition 2.
void ToolBar::setFileEdition(int edition)
{
    if (edition == 1)
        m_editionIndicator.setIcon(QIcon(QStringLiteral(":/icons/switch-ed1.png")));
    else if (edition == 2)
        m_editionIndicator.setIcon(QIcon(QStringLiteral(":/icons/switch-ed2.png")));
}

} // namespace sclpanel
