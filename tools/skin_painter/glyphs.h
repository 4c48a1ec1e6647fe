#pragma once
// The symbols of the skin as outlines in a 100 x 100 box (y grows downwards). A renderer scales them to the
// picture and fills them; overlapping pieces add up (winding fill).
#include <QPainterPath>
#include <QString>
#include <initializer_list>

namespace skin {

// Building blocks.
QPainterPath StrokeLine(QPointF from, QPointF to, qreal width);
QPainterPath StrokePath(const QPainterPath& path, qreal width);
// Straight lines through the points; closed: back to the first point as the outline of an area.
QPainterPath Polyline(std::initializer_list<QPointF> points, bool closed);
QPainterPath Triangle(QPointF a, QPointF b, QPointF c);
QPainterPath Ring(QPointF centre, qreal radius, qreal width);
// Two arcs opening to the right around a centre, as sound spreading from a speaker.
QPainterPath SoundWaves(QPointF centre, qreal innerRadius, qreal outerRadius, qreal sweepDegrees,
                        qreal width);
QPainterPath TextOutline(const QString& text, qreal pixelSize, QPointF centre);

// Transport buttons.
QPainterPath PlayGlyph();      // a triangle pointing right inside a ring
QPainterPath PauseGlyph();     // two bars inside a ring
QPainterPath PreviousGlyph();  // a bar and a triangle pointing left
QPainterPath NextGlyph();      // a triangle pointing right and a bar
QPainterPath VolumeGlyph();    // a speaker with two sound waves

// Per-song buttons.
QPainterPath HeartShape();  // filled heart
QPainterPath HeartOutlineGlyph();
QPainterPath DownloadGlyph();    // an arrow into a tray
QPainterPath DownloadedGlyph();  // a tick over a tray
QPainterPath LyricsShowGlyph();  // the character 词 in a frame
QPainterPath LyricsHideGlyph();  // the character cut out of a filled square

// Play modes.
QPainterPath SinglePlayGlyph();  // "1" over an arrow
QPainterPath RepeatOneGlyph();   // a loop around "1"
QPainterPath SequentialGlyph();  // a list with an arrow downwards
QPainterPath ListLoopGlyph();    // a loop of two arrows
QPainterPath ShuffleGlyph();     // two crossing arrows

// Tabs and the rest.
QPainterPath SearchGlyph();  // a magnifying glass
QPainterPath MusicNoteGlyph();
QPainterPath EffectsGlyph();       // level bars
QPainterPath ListGlyph();          // bullets and lines
QPainterPath LyricsSheetGlyph();   // a note beside lines of text
QPainterPath PressedMusicGlyph();  // a note cut out of a filled square
QPainterPath PlusGlyph();
QPainterPath SmallPlayGlyph();  // a plain triangle
QPainterPath ArrowDownGlyph();  // an arrow onto a line
QPainterPath RestoreGlyph();    // a circular arrow turning back

}  // namespace skin
