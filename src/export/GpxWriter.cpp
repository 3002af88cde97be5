/*
 * Turns passage records into the two halves of one GPX document. GpxHead opens the root element
 * and writes the metadata, waypoints and route; GpxTrack writes the tracks and closes the root, so
 * its text must follow that of a finished GpxHead. Comment waypoints go out as their records come,
 * while the waypoints steered for wait until finish, because later records can still add texts and
 * route points.
 */
#include "export/GpxWriter.h"

#include <string_view>

#include "export/TextEscape.h"

namespace orvek {

namespace {

// An empty text writes no element, so callers need not test for it. Only the text is escaped;
// indent and tag go out as they are.
void appendElement(std::string& out, const char* indent, const char* tag, const std::string& text) {
    if (text.empty()) return;
    out += indent;
    out += '<';
    out += tag;
    out += '>';
    appendXmlText(out, text);
    out += "</";
    out += tag;
    out += ">\n";
}

void appendTime(std::string& out, const char* indent, const std::optional<UtcMillis>& t) {
    if (!t) return;
    out += indent;
    out += "<time>";
    appendIsoTime(out, *t);
    out += "</time>\n";
}

void appendPointStart(std::string& out, const char* indent, const char* tag, double latitude,
                      double longitude) {
    out += indent;
    out += '<';
    out += tag;
    out += " lat=\"";
    appendDegrees(out, latitude);
    out += "\" lon=\"";
    appendDegrees(out, longitude);
    out += "\">\n";
}

}  // namespace

// The first session names the document, and later ones do not change it.
void GpxHead::session(const std::string& vessel) {
    if (!vessel_) vessel_ = vessel;
}

void GpxHead::record(const PassageRecord& r) {
    // The metadata time is that of the first record, so when that record has none, the metadata
    // has none either.
    if (!firstRecordSeen_) {
        firstRecordSeen_ = true;
        firstTime_ = r.utc;
    }
    const bool placed = r.latitude && r.longitude;
    if (!r.comment.empty() && placed) {
        // The metadata must stand before the first waypoint, whichever record brings it.
        writeMetadata();
        writePoint("wpt", *r.latitude, *r.longitude, r.utc, r.comment, r.comment);
    }
    if (r.waypointId.empty() || !r.waypointLatitude || !r.waypointLongitude) return;
    // The size before push_back is the index the new waypoint is about to get. A known id keeps
    // its first index and position.
    auto [it, added] = index_.try_emplace(r.waypointId, waypoints_.size());  // no node when known
    if (added)
        waypoints_.push_back(
            {r.waypointId, *r.waypointLatitude, *r.waypointLongitude, r.waypointText});
    // The record of a change may come before the lookup of its text.
    Waypoint& w = waypoints_[it->second];
    // The first text that is not empty stays.
    if (w.text.empty()) w.text = r.waypointText;
    // Steering for A, A, B, A gives waypoints A, B and route 0, 1, 0. Records without a waypoint
    // returned above and leave lastId_ alone, so A, none, A adds A once.
    if (r.waypointId != lastId_) route_.push_back(it->second);
    lastId_ = r.waypointId;
}

void GpxHead::writeMetadata() {
    // Both record and finish call this; only the first call writes.
    if (metadataWritten_) return;
    metadataWritten_ = true;
    std::string& o = out_.text;
    o += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<gpx version=\"1.1\" creator=\"ORVEK\" xmlns=\"http://www.topografix.com/GPX/1/1\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xsi:schemaLocation=\"http://www.topografix.com/GPX/1/1 "
         "http://www.topografix.com/GPX/1/1/gpx.xsd\">\n"
         "  <metadata>\n";
    appendElement(o, "    ", "name", vessel_ && !vessel_->empty() ? *vessel_ : options_.title);
    appendElement(o, "    ", "desc", options_.timeSource);
    appendTime(o, "    ", firstTime_);
    o += "  </metadata>\n";
    out_.written();
}

void GpxHead::writePoint(const char* tag, double latitude, double longitude,
                         const std::optional<UtcMillis>& time, const std::string& name,
                         const std::string& description) {
    // A route point stands one level deeper than a waypoint.
    const bool routePoint = std::string_view(tag) == "rtept";
    const char* indent = routePoint ? "    " : "  ";
    const char* inner = routePoint ? "      " : "    ";
    std::string& o = out_.text;
    appendPointStart(o, indent, tag, latitude, longitude);
    appendTime(o, inner, time);
    appendElement(o, inner, "name", name);
    appendElement(o, inner, "desc", description);
    o += indent;
    o += "</";
    o += tag;
    o += ">\n";
    out_.written();
}

void GpxHead::finish() {
    writeMetadata();
    std::vector<std::string> descriptions;
    // A description from the options replaces the logged text. The chosen texts are kept in step
    // with waypoints_, so the route points below can use the same index.
    for (const Waypoint& w : waypoints_) {
        const std::string* text = &w.text;
        if (options_.descriptions) {
            auto found = options_.descriptions->find(w.id);
            if (found != options_.descriptions->end()) text = &found->second;
        }
        descriptions.push_back(*text);
        writePoint("wpt", w.latitude, w.longitude, std::nullopt, w.id, *text);
    }
    // The root element stays open here, with or without a route, for GpxTrack to close.
    if (route_.empty()) return;
    out_.text += "  <rte>\n";
    appendElement(out_.text, "    ", "name", vessel_ ? *vessel_ : options_.title);
    for (std::size_t i : route_) {
        const Waypoint& w = waypoints_[i];
        writePoint("rtept", w.latitude, w.longitude, std::nullopt, w.id, descriptions[i]);
    }
    out_.text += "  </rte>\n";
    out_.written();
}

// Sessions of vessels A, A, B that all have fixes give one track with two segments and then a
// second track. Nothing is opened here: record does that at the first usable fix, so a session
// without one leaves no empty elements.
void GpxTrack::session(const std::string& vessel) {
    if (segmentOpen_) out_.text += "    </trkseg>\n";
    segmentOpen_ = false;
    if (trackOpen_ && vessel != vessel_) {
        out_.text += "  </trk>\n";
        trackOpen_ = false;
    }
    vessel_ = vessel;
}

void GpxTrack::record(const PassageRecord& r) {
    // A record left out does not close the segment, so the points on either side of it stay
    // joined.
    if (!r.valid || r.undated || !r.latitude || !r.longitude) return;
    std::string& o = out_.text;
    if (!trackOpen_) {
        o += "  <trk>\n";
        appendElement(o, "    ", "name", vessel_);
        trackOpen_ = true;
    }
    if (!segmentOpen_) {
        o += "    <trkseg>\n";
        segmentOpen_ = true;
    }
    appendPointStart(o, "      ", "trkpt", *r.latitude, *r.longitude);
    appendTime(o, "        ", r.utc);
    o += "      </trkpt>\n";
    out_.written();
}

// Closes from the inside out what is still open. The root's end tag is written even when there was
// no point, since GpxHead has opened the root by then.
void GpxTrack::finish() {
    if (segmentOpen_) out_.text += "    </trkseg>\n";
    if (trackOpen_) out_.text += "  </trk>\n";
    out_.text += "</gpx>\n";
    out_.flush();
}

}  // namespace orvek
