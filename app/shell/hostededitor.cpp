/*
 * Stores the three callables in members; the header's overrides call them upon request.
 */
#include "hostededitor.h"

HostedEditor::HostedEditor(
    std::function<QString()> name, std::function<bool()> unsaved, std::function<bool()> takeIn, QObject *parent)
    : QObject(parent)
    , m_name(std::move(name))
    , m_unsaved(std::move(unsaved))
    , m_takeIn(std::move(takeIn))
{ }
