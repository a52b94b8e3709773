#include "Game/FeedbackGridManager.h"

#include "engine/base/InOut.h"

int32 CFeedbackGrid::s_CurrentEventID = 0;

void CFeedbackGrid::UpdateMovingEvents()
{
    // TODO: no events move before the grid holds events.
}

void CFeedbackGrid::RefreshEventData()
{
    // TODO: no event data before the grid holds events.
}

void CFeedbackGrid::WriteCheckState(CInOut& ar)
{
    // TODO: the grid's units and events join the check state once they exist.
    if (ar.BeginElement("FeedBackGrid"))
        ar.EndElement("FeedBackGrid");
}

int32 CFeedbackGrid::RemoveEvent(int32 eventId, bool deleteEvent)
{
    (void)eventId;
    (void)deleteEvent;
    return -1;
}

void CFeedbackGrid::TimeOutEvent(int32 eventId) { (void)eventId; }

void CFeedbackGridManager::DrawDebug()
{
    // TODO: the debug view needs the render layer's debug drawing.
}
