/*
 * Forwards every IUnitInfo call to the interface queried from the framework object at
 * construction. Each call is wrapped in answerOr with a fallback answer: kInternalError for
 * tresult methods, and 0 for counts and the selected unit. The class holds one reference from
 * construction to destruction and keeps no other state.
 */
#include "UnitInfoPassedOn.h"

#include "EntryBoundary.h"
#include "HeldInterfaces.h"

namespace vst3_guard
{
using namespace Steinberg;
using namespace Steinberg::Vst;
using entry_boundary::answerOr;

// units is null when the object offers no IUnitInfo; hasUnits reports this.
UnitInfoPassedOn::UnitInfoPassedOn(FUnknown& object)
    : units(queryFrom<IUnitInfo>(&object, IUnitInfo_iid))
{
}

UnitInfoPassedOn::~UnitInfoPassedOn()
{
    // Gives back the one reference taken in the constructor, if one was taken.
    releaseIfHeld(units);
}

int32 PLUGIN_API UnitInfoPassedOn::getUnitCount()
{
    // Each method dereferences units without a check, so these methods may only be reached when
    // hasUnits holds.
    return answerOr(0, [&] { return units->getUnitCount(); });
}
tresult PLUGIN_API UnitInfoPassedOn::getUnitInfo(int32 unitIndex, UnitInfo& info)
{
    return answerOr(kInternalError, [&] { return units->getUnitInfo(unitIndex, info); });
}
int32 PLUGIN_API UnitInfoPassedOn::getProgramListCount()
{
    return answerOr(0, [&] { return units->getProgramListCount(); });
}

tresult PLUGIN_API UnitInfoPassedOn::getProgramListInfo(int32 listIndex, ProgramListInfo& info)
{
    return answerOr(kInternalError, [&] { return units->getProgramListInfo(listIndex, info); });
}

tresult PLUGIN_API UnitInfoPassedOn::getProgramName(ProgramListID listId, int32 programIndex, String128 name)
{
    return answerOr(kInternalError, [&] { return units->getProgramName(listId, programIndex, name); });
}

tresult PLUGIN_API UnitInfoPassedOn::getProgramInfo(ProgramListID listId, int32 programIndex, Vst::CString attributeId,
                                                    String128 attributeValue)
{
    return answerOr(kInternalError,
                    [&] { return units->getProgramInfo(listId, programIndex, attributeId, attributeValue); });
}

tresult PLUGIN_API UnitInfoPassedOn::hasProgramPitchNames(ProgramListID listId, int32 programIndex)
{
    return answerOr(kInternalError, [&] { return units->hasProgramPitchNames(listId, programIndex); });
}

tresult PLUGIN_API UnitInfoPassedOn::getProgramPitchName(ProgramListID listId, int32 programIndex, int16 midiPitch,
                                                         String128 name)
{
    return answerOr(kInternalError, [&] { return units->getProgramPitchName(listId, programIndex, midiPitch, name); });
}

UnitID PLUGIN_API UnitInfoPassedOn::getSelectedUnit()
{
    // 0 is the VST3 root unit id, so a failed call reports the root unit as selected.
    return answerOr(0, [&] { return units->getSelectedUnit(); });
}
tresult PLUGIN_API UnitInfoPassedOn::selectUnit(UnitID unitId)
{
    return answerOr(kInternalError, [&] { return units->selectUnit(unitId); });
}

tresult PLUGIN_API UnitInfoPassedOn::getUnitByBus(MediaType type, BusDirection dir, int32 busIndex, int32 channel,
                                                  UnitID& unitId)
{
    return answerOr(kInternalError, [&] { return units->getUnitByBus(type, dir, busIndex, channel, unitId); });
}

tresult PLUGIN_API UnitInfoPassedOn::setUnitProgramData(int32 listOrUnitId, int32 programIndex, IBStream* data)
{
    // The stream pointer goes to the framework as given; this layer reads nothing from it.
    return answerOr(kInternalError, [&] { return units->setUnitProgramData(listOrUnitId, programIndex, data); });
}
} // namespace vst3_guard
