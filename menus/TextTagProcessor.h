#pragma once
// Expands the tags of GUI strings (icons by GUID, player names, numbers).
//
// TODO: least form for the main control, which makes it for the text
// engine: no tag is expanded yet.

class CTextTagProcessor
{
};
