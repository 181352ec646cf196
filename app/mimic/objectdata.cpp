#include "objectdata.h"

bool SymbolArc::operator==(const SymbolArc &other) const
{
    return x == other.x && y == other.y && width == other.width && height == other.height && start == other.start
        && span == other.span;
}

bool SymbolState::operator==(const SymbolState &other) const
{
    return lines == other.lines && texts == other.texts && rect == other.rect && filled == other.filled;
}

bool ObjectData::operator==(const ObjectData &other) const
{
    return relayName == other.relayName && centreText == other.centreText && name == other.name && type == other.type
        && textData0 == other.textData0 && textData1 == other.textData1 && meas1Text == other.meas1Text
        && meas2Text == other.meas2Text && meas1Index == other.meas1Index && meas2Index == other.meas2Index
        && cinType == other.cinType && occupied == other.occupied && hasText == other.hasText
        && hasMeasurements == other.hasMeasurements && hasStates == other.hasStates && code == other.code
        && handle == other.handle && arcs == other.arcs && secondaryStates == other.secondaryStates
        && primaryStates == other.primaryStates && texts == other.texts && lines == other.lines
        && dottedLines == other.dottedLines && paths == other.paths && pathFilled == other.pathFilled;
}
