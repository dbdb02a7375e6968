// The received game-state message's class, chosen by its subtype.
#include "net/cmessage.h"

#include "net/cmessageai.h"
#include "net/cmessageareaobject.h"
#include "net/cmessagecombat.h"
#include "net/cmessagecontainer.h"
#include "net/cmessagecreature.h"
#include "net/cmessagedialog.h"
#include "net/cmessagefamiliar.h"
#include "net/cmessageitem.h"
#include "net/cmessagelooks.h"
#include "net/cmessagepartylocations.h"
#include "net/cmessageportrait.h"
#include "net/cmessagereputation.h"
#include "net/cmessagestore.h"
#include "net/cmessagetext.h"
#include "net/cmessagevef.h"
#include "net/cmessageworld.h"
#include "script/caitrigger.h"

namespace {

// Seven zero bytes for the colour-change case of CreateMessage, which passes an array instead of a
// plain 0. The empty braces zero all the elements, and static storage keeps the bytes readable for
// the whole run of the program, whether or not the constructor copies them.
const uint8_t NO_COLOURS[7] = {};
// Three zero 16-bit values for the store-add-item case of CreateMessage. The array is shared by
// all the messages that case builds, so nothing may write through the pointer it is passed as.
const uint16_t NO_CHARGES[3] = {};

} // namespace

// Allocates the message object for a subtype byte and returns the raw pointer; nothing here keeps
// it, so the caller takes over its lifetime. The object holds placeholder values and has to go
// through UnmarshalMessage successfully before Run means anything. The case labels are
// compile-time constants, so two classes given the same subtype value stop the build instead of
// hiding one another. A new message class needs its header included above and a case here, or its
// subtype ends at the default branch.
CMessage* CMessageHandler::CreateMessage(uint8_t subtype) {
    // Each class with its default values; its UnmarshalMessage fills it from the wire.
    switch (subtype) {
    // UnmarshalMessage later replaces the empty action and both handles in one go, and also
    // records the sending player, which PeerMayAct consults when the message runs.
    case CMessageAddAction::MSG_SUBTYPE:
        return new CMessageAddAction({}, -1, -1);
    case CMessageAddEffect::MSG_SUBTYPE:
        // Every sender routes an effect to the machine that controls its target (SEND): the
        // received form is one, so that it runs here from any player whose source it is.
        return new CMessageAddEffect(nullptr, CMessage::SEND, 0, -1, -1);
    // There is no item at hand before the payload is read, so the constructor gets a null pointer.
    // Changes to this constructor, and to those of the other cases that pass nullptr, have to keep
    // accepting one.
    case CMessageAddItem::MSG_SUBTYPE:
        return new CMessageAddItem(nullptr, -1, -1);
    case CMessageAnimationChange::MSG_SUBTYPE:
        return new CMessageAnimationChange(0, -1, -1);
    // Apart from its target this message carries no fields, so the two -1 handles are the whole
    // default state. The clear-triggers message is built and read in the same way.
    case CMessageClearActions::MSG_SUBTYPE:
        return new CMessageClearActions(-1, -1);
    case CMessageClearTriggers::MSG_SUBTYPE:
        return new CMessageClearTriggers(-1, -1);
    case CMessageClearDialogActions::MSG_SUBTYPE:
        return new CMessageClearDialogActions(-1, -1);
    // The array argument comes first and the plain 0 second; the zeros in NO_COLOURS last until
    // the payload is read.
    case CMessageColorChange::MSG_SUBTYPE:
        return new CMessageColorChange(NO_COLOURS, 0, -1, -1);
    case CMessageColorReset::MSG_SUBTYPE:
        return new CMessageColorReset(-1, -1);
    case CMessageColorUpdate::MSG_SUBTYPE:
        return new CMessageColorUpdate(nullptr, -1, -1);
    case CMessageContainerAddItem::MSG_SUBTYPE:
        return new CMessageContainerAddItem(nullptr, 0, 0, -1, -1);
    case CMessageContainerItems::MSG_SUBTYPE:
        return new CMessageContainerItems(nullptr, -1, -1);
    case CMessageContainerStatus::MSG_SUBTYPE:
        return new CMessageContainerStatus(0, 0, 0, -1, -1);
    case CMessageCutSceneModeStatus::MSG_SUBTYPE:
        return new CMessageCutSceneModeStatus(0, -1, -1);
    case CMessageDisplayText::MSG_SUBTYPE:
        return new CMessageDisplayText({}, {}, 0, 0, 0, 0, 0, -1, -1);
    // The fifth argument is -1 while its neighbours are 0, and two more -1 values close the list.
    // All of them are plain integers, so a value moved by one place can still compile; check the
    // constructor's parameter order before editing this call.
    case CMessageDisplayTextRef::MSG_SUBTYPE:
        return new CMessageDisplayTextRef(0, 0, 0, 0, -1, 0, 0, 0, -1, -1);
    case CMessageDoorOpen::MSG_SUBTYPE:
        return new CMessageDoorOpen(0, -1, -1);
    case CMessageDoorStatus::MSG_SUBTYPE:
        return new CMessageDoorStatus(nullptr, -1, -1);
    case CMessageDropPath::MSG_SUBTYPE:
        return new CMessageDropPath(-1, -1);
    case CMessageEnterDialog::MSG_SUBTYPE:
        return new CMessageEnterDialog(0, 0, 0, 0, -1, -1);
    // A -1 stands in second place here as well as in the last two, with an empty braced value and
    // a 0 between them.
    case CMessageFireProjectile::MSG_SUBTYPE:
        return new CMessageFireProjectile(0, -1, {}, 0, -1, -1);
    // The constructor takes the action first, then the caller's handle, then the target's. Both
    // handles are -1, the value this code also uses for a reference to no object.
    case CMessageInsertAction::MSG_SUBTYPE:
        return new CMessageInsertAction({}, -1, -1);
    // The two zeros are the skip and clear values. The constructor adds the empty response to the
    // message's own one, and UnmarshalMessage empties that again before it adds the received
    // actions.
    case CMessageInsertResponse::MSG_SUBTYPE:
        return new CMessageInsertResponse({}, 0, 0, -1, -1);
    // Three -1 values follow the empty first argument, one more than in the cases that end in just
    // a pair of them.
    case CMessageLoadDialog::MSG_SUBTYPE:
        return new CMessageLoadDialog({}, -1, -1, -1);
    case CMessageReputationChange::MSG_SUBTYPE:
        return new CMessageReputationChange(0, -1, -1);
    case CMessageSetHappiness::MSG_SUBTYPE:
        return new CMessageSetHappiness(0, -1, -1);
    case CMessagePartyGold::MSG_SUBTYPE:
        return new CMessagePartyGold(0, 0, 0, -1, -1);
    case CMessagePlaySound::MSG_SUBTYPE:
        return new CMessagePlaySound(0, 0, 0, -1, -1);
    case CMessageVerbalConstant::MSG_SUBTYPE:
        return new CMessageVerbalConstant(0, 0, -1, -1);
    case CMessagePlaySoundRef::MSG_SUBTYPE:
        return new CMessagePlaySoundRef({}, 0, 0, -1, -1);
    case CMessageRemoveItem::MSG_SUBTYPE:
        return new CMessageRemoveItem(0, -1, -1);
    case CMessageRemoveReplies::MSG_SUBTYPE:
        return new CMessageRemoveReplies({}, 0, 0, 0, -1, -1);
    case CMessageSetActive::MSG_SUBTYPE:
        return new CMessageSetActive(0, -1, -1);
    case CMessageSetAISpeed::MSG_SUBTYPE:
        return new CMessageSetAISpeed(0, -1, -1);
    case CMessageSetCommandPause::MSG_SUBTYPE:
        return new CMessageSetCommandPause(0, -1, -1);
    case CMessageSetDialogWait::MSG_SUBTYPE:
        return new CMessageSetDialogWait(0, -1, -1, -1);
    case CMessageSetDirection::MSG_SUBTYPE:
        return new CMessageSetDirection({}, -1, -1);
    case CMessageSetDrawPoly::MSG_SUBTYPE:
        return new CMessageSetDrawPoly(0, -1, -1);
    case CMessageSetForceActionPick::MSG_SUBTYPE:
        return new CMessageSetForceActionPick(0, -1, -1);
    // The 0 becomes m_value, which Run copies unchanged into the target's cutscene field once the
    // payload has supplied the real number.
    case CMessageSetInCutScene::MSG_SUBTYPE:
        return new CMessageSetInCutScene(0, -1, -1);
    case CMessageSetLastAttacker::MSG_SUBTYPE:
        return new CMessageSetLastAttacker({}, -1, -1);
    // The 0 is the trigger id and sits between the remembered object and the two handles. It
    // selects which remembered entry Run overwrites, so it has to come from the payload before the
    // message runs.
    case CMessageSetLastObject::MSG_SUBTYPE:
        return new CMessageSetLastObject({}, 0, -1, -1);
    case CMessageSetNumTimesTalkedTo::MSG_SUBTYPE:
        return new CMessageSetNumTimesTalkedTo(0, -1, -1);
    case CMessageSetPath::MSG_SUBTYPE:
        return new CMessageSetPath(0, nullptr, 0, 0, {}, -1, -1);
    case CMessageSetSequence::MSG_SUBTYPE:
        return new CMessageSetSequence(0, -1, -1);
    case CMessageSetTarget::MSG_SUBTYPE:
        return new CMessageSetTarget(0, {}, nullptr, -1, -1);
    // UnmarshalTrigger starts from the same CAITrigger(0, 0) value, so a fresh message and a
    // trigger about to be read begin in the same state.
    case CMessageSetTrigger::MSG_SUBTYPE:
        return new CMessageSetTrigger(CAITrigger(0, 0), -1, -1);
    // Name and scope start out empty. They are replaced together with the value and the add flag
    // after the payload has been read to its end, so a broken message leaves these defaults in
    // place.
    case CMessageSetVariable::MSG_SUBTYPE:
        return new CMessageSetVariable({}, {}, 0, 0, -1, -1);
    case CMessageSpriteDeath::MSG_SUBTYPE:
        return new CMessageSpriteDeath(0, -1, -1);
    case CMessageSpriteEquipment::MSG_SUBTYPE:
        return new CMessageSpriteEquipment(nullptr, -1, -1);
    case CMessageSpritePetrify::MSG_SUBTYPE:
        return new CMessageSpritePetrify(0, -1, -1);
    case CMessageSpriteUpdate::MSG_SUBTYPE:
        return new CMessageSpriteUpdate(nullptr, -1, -1);
    case CMessageStartFollow::MSG_SUBTYPE:
        return new CMessageStartFollow(-1, -1);
    case CMessageStartScroll::MSG_SUBTYPE:
        return new CMessageStartScroll({}, {}, {}, 0, -1, -1);
    case CMessageStopActions::MSG_SUBTYPE:
        return new CMessageStopActions(-1, -1);
    case CMessageStopFollow::MSG_SUBTYPE:
        return new CMessageStopFollow(-1, -1);
    case CMessageTriggerStatus::MSG_SUBTYPE:
        return new CMessageTriggerStatus(0, 0, 0, -1, -1);
    case CMessageUnlock::MSG_SUBTYPE:
        return new CMessageUnlock(0, -1, -1);
    // The 0 is an integer of which Run keeps the low 8 bits when it stores the reaction.
    case CMessageUpdateReaction::MSG_SUBTYPE:
        return new CMessageUpdateReaction(0, -1, -1);
    case CMessageVisibilityMapMove::MSG_SUBTYPE:
        return new CMessageVisibilityMapMove(0, -1, -1);
    case CMessageVisualEffect::MSG_SUBTYPE:
        return new CMessageVisualEffect(0, 0, -1, -1);
    case CMessageSetDialogResRef::MSG_SUBTYPE:
        return new CMessageSetDialogResRef({}, -1, -1);
    case CMessageEscapeArea::MSG_SUBTYPE:
        return new CMessageEscapeArea(-1, -1);
    case CMessageSetCurrentActionId::MSG_SUBTYPE:
        return new CMessageSetCurrentActionId(0, -1, -1);
    case CMessageMoveGlobal::MSG_SUBTYPE:
        return new CMessageMoveGlobal({}, {}, -1, -1);
    case CMessageFadeColor::MSG_SUBTYPE:
        return new CMessageFadeColor(0, 0, 0, 0, -1, -1);
    case CMessageSpawnPtActivate::MSG_SUBTYPE:
        return new CMessageSpawnPtActivate(0, -1, -1);
    case CMessageSpawnPtSpawn::MSG_SUBTYPE:
        return new CMessageSpawnPtSpawn({}, -1, -1);
    case CMessageStaticStart::MSG_SUBTYPE:
        return new CMessageStaticStart(0, -1, -1);
    // NO_CHARGES is the fourth argument, after two empty braced values and a 0. It supplies real
    // storage with three elements where a literal 0 would turn into a null pointer.
    case CMessageStoreAddItem::MSG_SUBTYPE:
        return new CMessageStoreAddItem({}, {}, 0, NO_CHARGES, 0, 0, -1, -1);
    case CMessageStoreRemoveItem::MSG_SUBTYPE:
        return new CMessageStoreRemoveItem({}, {}, 0, -1, -1);
    case CMessageFamiliarRemoveResRef::MSG_SUBTYPE:
        return new CMessageFamiliarRemoveResRef({}, 0, 0, -1, -1);
    case CMessageStopEscapeArea::MSG_SUBTYPE:
        return new CMessageStopEscapeArea(-1, -1);
    case CMessageSetTimeStop::MSG_SUBTYPE:
        return new CMessageSetTimeStop(0, -1, -1);
    case CMessageStartVEF::MSG_SUBTYPE:
        return new CMessageStartVEF({}, {}, {}, {}, 0, -1, -1);
    // This call has two arguments, and its single -1 comes first instead of at the end.
    case CMessageAddVVCInternal::MSG_SUBTYPE:
        return new CMessageAddVVCInternal(-1, {});
    // The -1 pair leads here too, followed by an empty braced value and a 0, so the usual ending
    // of a call in this switch cannot be copied over.
    case CMessageRemoveVVCInternal::MSG_SUBTYPE:
        return new CMessageRemoveVVCInternal(-1, -1, {}, 0);
    case CMessageUseItemCharges::MSG_SUBTYPE:
        return new CMessageUseItemCharges(0, 0, -1, -1);
    case CMessageScreenShake::MSG_SUBTYPE:
        return new CMessageScreenShake(0, 0, 0, 0, -1, -1);
    case CMessageSaveGame::MSG_SUBTYPE:
        return new CMessageSaveGame(0, -1, -1);
    case CMessageSetInDialog::MSG_SUBTYPE:
        return new CMessageSetInDialog(0, 0, -1, -1);
    case CMessageCheckForForcedDialogEnd::MSG_SUBTYPE:
        return new CMessageCheckForForcedDialogEnd(0, -1, -1);
    case CMessageNonControlledDialogStart::MSG_SUBTYPE:
        return new CMessageNonControlledDialogStart({}, -1, -1, -1);
    case CMessageNonControlledDialogReturn::MSG_SUBTYPE:
        return new CMessageNonControlledDialogReturn(0, -1, -1);
    // The label comes from CMessageStoreDemand but the object is a CMessageStoreRelease.
    // CMessageStoreDemand declares two subtype constants, and the other one, MSG_SUBTYPE_DEMAND,
    // has its own case further down. Exchanging the labels would still compile and would make each
    // payload be parsed by the wrong class.
    case CMessageStoreDemand::MSG_SUBTYPE_RELEASE:
        return new CMessageStoreRelease({}, -1, -1);
    case CMessageUpdateMachineState::MSG_SUBTYPE:
        return new CMessageUpdateMachineState(0, -1, -1);
    case CMessageStartCombatMusic::MSG_SUBTYPE:
        return new CMessageStartCombatMusic(-1, -1);
    case CMessageSetInStore::MSG_SUBTYPE:
        return new CMessageSetInStore(0, -1, -1);
    case CMessageReplaceItem::MSG_SUBTYPE:
        return new CMessageReplaceItem(nullptr, {}, -1, -1);
    // The second empty value is a default CVariable. UnmarshalMessage replaces that record as a
    // whole, together with the scope, and does not merge single fields into it.
    case CMessageSetVariableAll::MSG_SUBTYPE:
        return new CMessageSetVariableAll({}, {}, -1, -1);
    case CMessageFireSpell::MSG_SUBTYPE:
        return new CMessageFireSpell({}, -1, -1, -1);
    case CMessageSetBanterBlockTime::MSG_SUBTYPE:
        return new CMessageSetBanterBlockTime(0, -1, -1);
    case CMessageSetBanterBlockFlag::MSG_SUBTYPE:
        return new CMessageSetBanterBlockFlag(0, -1, -1);
    case CMessageSetStateOverrideTime::MSG_SUBTYPE:
        return new CMessageSetStateOverrideTime(0, -1, -1);
    case CMessageSetStateOverrideFlag::MSG_SUBTYPE:
        return new CMessageSetStateOverrideFlag(0, -1, -1);
    // Here the two -1 values come before the 0, the reverse of the many cases that put them last.
    // Integer arguments convert into one another, so the usual order would compile and fill the
    // wrong parameters.
    case CMessageSetActiveImprisonment::MSG_SUBTYPE:
        return new CMessageSetActiveImprisonment(-1, -1, 0);
    case CMessageSetRestEncounterProbability::MSG_SUBTYPE:
        return new CMessageSetRestEncounterProbability({}, 0, 0, -1, -1);
    case CMessageAddClairvoyance::MSG_SUBTYPE:
        return new CMessageAddClairvoyance(0, {}, 0, -1, -1);
    case CMessageExploreArea::MSG_SUBTYPE:
        return new CMessageExploreArea({}, -1, -1);
    case CMessageSetSound::MSG_SUBTYPE:
        return new CMessageSetSound(0, 0, -1, -1);
    case CMessageFakeExpireCheck::MSG_SUBTYPE:
        return new CMessageFakeExpireCheck(0, -1, -1);
    case CMessageWeaponImmumityUpdate::MSG_SUBTYPE:
        return new CMessageWeaponImmumityUpdate(nullptr, -1, -1);
    case CMessageSetCurrentArea::MSG_SUBTYPE:
        return new CMessageSetCurrentArea({}, -1, -1);
    // The second of the two CMessageStoreDemand subtypes, and the one that builds that class
    // itself. The release subtype above builds CMessageStoreRelease.
    case CMessageStoreDemand::MSG_SUBTYPE_DEMAND:
        return new CMessageStoreDemand({}, false, -1, -1);
    case CMessageUpdateStoredPartyLocations::MSG_SUBTYPE:
        return new CMessageUpdateStoredPartyLocations(0, {}, -1, -1);
    case CMessageSetPortraitSmall::MSG_SUBTYPE:
        return new CMessageSetPortraitSmall({}, -1, -1);
    case CMessageSetPortraitLarge::MSG_SUBTYPE:
        return new CMessageSetPortraitLarge({}, -1, -1);
    case CMessageCleanAir::MSG_SUBTYPE:
        return new CMessageCleanAir({}, {}, -1, -1);
    // An empty script name and level 0. UnmarshalMessage accepts a single exact payload length for
    // this message and checks the name before it replaces these values.
    case CMessageUpdateScript::MSG_SUBTYPE:
        return new CMessageUpdateScript({}, 0, -1, -1);
    case CMessageCutSceneLite::MSG_SUBTYPE:
        return new CMessageCutSceneLite(0, -1, -1);
    case CMessageStaticSequence::MSG_SUBTYPE:
        return new CMessageStaticSequence(0, -1, -1);
    case CMessageStaticPalette::MSG_SUBTYPE:
        return new CMessageStaticPalette({}, -1, -1);
    case CMessageMakeGlobal::MSG_SUBTYPE:
        return new CMessageMakeGlobal(-1, -1);
    case CMessageForcePosition::MSG_SUBTYPE:
        return new CMessageForcePosition({}, -1, -1);
    case CMessageUpdateImmunities::MSG_SUBTYPE:
        return new CMessageUpdateImmunities({}, -1, -1);
    case CMessageSetAreaScript::MSG_SUBTYPE:
        return new CMessageSetAreaScript({}, 0, -1, -1);
    case CMessageTransformItem::MSG_SUBTYPE:
        return new CMessageTransformItem({}, {}, -1, -1);
    case CMessageForceRandomEncounter::MSG_SUBTYPE:
        return new CMessageForceRandomEncounter({}, {}, -1, -1);
    case CMessageSetMusic::MSG_SUBTYPE:
        return new CMessageSetMusic({}, 0, 0, -1, -1);
    case CMessageChangeStoreMarkup::MSG_SUBTYPE:
        return new CMessageChangeStoreMarkup({}, 0, 0, -1, -1);
    case CMessageDisplayTextRefPoint::MSG_SUBTYPE:
        return new CMessageDisplayTextRefPoint(0, 0, {}, -1, -1);
    case CMessageSetWorldmap::MSG_SUBTYPE:
        return new CMessageSetWorldmap({}, -1, -1);
    case CMessageResetMorale::MSG_SUBTYPE:
        return new CMessageResetMorale(0, 0, -1, -1);
    case CMessageSetFamiliarSummoner::MSG_SUBTYPE:
        return new CMessageSetFamiliarSummoner(0, 0, -1, -1);
    case CMessageSetCampaign::MSG_SUBTYPE:
        return new CMessageSetCampaign({}, -1, -1);
    case CMessageSetWorldmapAreaFlag::MSG_SUBTYPE:
        return new CMessageSetWorldmapAreaFlag({}, 0, 0, -1, -1);
    case CMessageDisableAI::MSG_SUBTYPE:
        return new CMessageDisableAI(0, -1, -1);
    case CMessageSetAreaFlag::MSG_SUBTYPE:
        return new CMessageSetAreaFlag(0, 0, -1, -1);
    case CMessageTakeCreatureItems::MSG_SUBTYPE:
        return new CMessageTakeCreatureItems(0, -1, -1);
    case CMessageStartSong::MSG_SUBTYPE:
        return new CMessageStartSong(0, 0, -1, -1);
    case CMessageEnterDialogMode::MSG_SUBTYPE:
        return new CMessageEnterDialogMode(-1, -1);
    case CMessageExitDialogMode::MSG_SUBTYPE:
        return new CMessageExitDialogMode(0, -1, -1);
    case CMessageClearDialogOnMachine::MSG_SUBTYPE:
        return new CMessageClearDialogOnMachine(-1, -1);
    case CMessageSetDialogPausing::MSG_SUBTYPE:
        return new CMessageSetDialogPausing(0, -1, -1);
    // The empty name gives way to the received one before Run, which builds a new script from it
    // and puts that in place of the creature's current dream script.
    case CMessageDreamScriptResRef::MSG_SUBTYPE:
        return new CMessageDreamScriptResRef({}, -1, -1);
    case CMessageFamiliarAdd::MSG_SUBTYPE:
        return new CMessageFamiliarAdd(0, -1, -1);
    case CMessageLeaveParty::MSG_SUBTYPE:
        return new CMessageLeaveParty(-1, -1);
    case CMessageChangeDirection::MSG_SUBTYPE:
        return new CMessageChangeDirection(0, -1, -1);
    // The flag starts at 1 here, where most of the other single-value messages start at 0.
    case CMessageAllowDialogInterrupt::MSG_SUBTYPE:
        return new CMessageAllowDialogInterrupt(1, -1, -1);
    // The single argument is -1; no caller and target pair is passed for this class.
    case CMessageClearGroupSlot::MSG_SUBTYPE:
        return new CMessageClearGroupSlot(-1);
    case CMessageEnterStoreMode::MSG_SUBTYPE:
        return new CMessageEnterStoreMode({}, {}, {}, -1, -1);
    case CMessageStoreReplaceItem::MSG_SUBTYPE:
        return new CMessageStoreReplaceItem({}, {}, {}, -1, -1);
    case CMessageExitStoreMode::MSG_SUBTYPE:
        return new CMessageExitStoreMode(-1, -1);
    case CMessageStartTextScreen::MSG_SUBTYPE:
        return new CMessageStartTextScreen({}, -1, -1);
    // As in the CMessageDisplayTextRef case, the fifth argument is -1 among zeros, but this
    // constructor takes nine arguments instead of ten, so the two calls are not interchangeable.
    case CMessageDisplayTextRefSend::MSG_SUBTYPE:
        return new CMessageDisplayTextRefSend(0, 0, 0, 0, -1, 0, 0, -1, -1);
    // A subtype byte without a case yields a null pointer and allocates nothing. The byte can hold
    // 256 values and the cases cover only some of them, so the caller has to test the result
    // before it calls UnmarshalMessage.
    default:
        return nullptr;
    }
}
