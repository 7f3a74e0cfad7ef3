#pragma once

#include <pluginterfaces/vst/ivstunits.h>

// IUnitInfo as the guarded component and the guarded controller offer it: each
// call passed straight on to the framework object's own IUnitInfo; one that
// throws is answered with kInternalError (or 0). The guarded object supplies
// FUnknown, and offers IUnitInfo only where the framework's object does.
namespace vst3_guard
{
class UnitInfoPassedOn : public Steinberg::Vst::IUnitInfo
{
public:
    // Whether the framework's object offers IUnitInfo.
    bool hasUnits() const { return units != nullptr; }

    Steinberg::int32 PLUGIN_API getUnitCount() override;
    Steinberg::tresult PLUGIN_API getUnitInfo(Steinberg::int32 unitIndex, Steinberg::Vst::UnitInfo& info) override;
    Steinberg::int32 PLUGIN_API getProgramListCount() override;
    Steinberg::tresult PLUGIN_API getProgramListInfo(Steinberg::int32 listIndex,
                                                     Steinberg::Vst::ProgramListInfo& info) override;
    Steinberg::tresult PLUGIN_API getProgramName(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                                 Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API getProgramInfo(Steinberg::Vst::ProgramListID listId, Steinberg::int32 programIndex,
                                                 Steinberg::Vst::CString attributeId,
                                                 Steinberg::Vst::String128 attributeValue) override;
    Steinberg::tresult PLUGIN_API hasProgramPitchNames(Steinberg::Vst::ProgramListID listId,
                                                       Steinberg::int32 programIndex) override;
    Steinberg::tresult PLUGIN_API getProgramPitchName(Steinberg::Vst::ProgramListID listId,
                                                      Steinberg::int32 programIndex, Steinberg::int16 midiPitch,
                                                      Steinberg::Vst::String128 name) override;
    Steinberg::Vst::UnitID PLUGIN_API getSelectedUnit() override;
    Steinberg::tresult PLUGIN_API selectUnit(Steinberg::Vst::UnitID unitId) override;
    Steinberg::tresult PLUGIN_API getUnitByBus(Steinberg::Vst::MediaType type, Steinberg::Vst::BusDirection dir,
                                               Steinberg::int32 busIndex, Steinberg::int32 channel,
                                               Steinberg::Vst::UnitID& unitId) override;
    Steinberg::tresult PLUGIN_API setUnitProgramData(Steinberg::int32 listOrUnitId, Steinberg::int32 programIndex,
                                                     Steinberg::IBStream* data) override;

protected:
    // Holds one reference to the IUnitInfo the framework's `object` offers, if
    // it offers one.
    explicit UnitInfoPassedOn(Steinberg::FUnknown& object);
    virtual ~UnitInfoPassedOn();

    UnitInfoPassedOn(const UnitInfoPassedOn&) = delete;
    UnitInfoPassedOn& operator=(const UnitInfoPassedOn&) = delete;

private:
    Steinberg::Vst::IUnitInfo* units;
};
} // namespace vst3_guard
