#ifndef KQ_SHELL_VERSIONPAGE_H
#define KQ_SHELL_VERSIONPAGE_H

#include <cstddef>
#include <string>
#include <vector>

namespace kq {
namespace win {

// What the version-info panel reads from, and writes into, the maker's
// pages. The page a site serves picks the panel's next address, so every
// address that comes from a page is checked before the browser goes there.
// Texts are UTF-8 (addresses are printable ASCII).
class VersionPage {
public:
    // What a page's source says.
    enum Markers : int {
        kNoMarkers = 0,   // go on with the fallback addresses
        kShowSelf = 1,    // the page itself is the one to show
        kNextAddress = 2, // the address between the two markers comes next
    };

    static constexpr int kMaxAddressLength = 2048;
    // Only this much of a page's source is searched for the markers.
    static constexpr std::size_t kMarkerSearchBytes = 256 * 1024;

    // Reads the markers from the first kMarkerSearchBytes of a page's source
    // (UTF-8 or ANSI bytes, or UTF-16 after its byte-order mark). For
    // kNextAddress, `address` is the text between the markers, trimmed.
    static int FindMarkers(const char* bytes, std::size_t length, std::string& address);

    // True for an address the panel may follow or give its external object
    // to: "https://", at most kMaxAddressLength printable ASCII characters, no
    // user name or password before the host, and a host that is the domain
    // or one of its subdomains (letters compared without case).
    static bool IsTrustedAddress(const std::string& address, const std::string& domain);

    // The host of an http(s) address as written (no port), or "" when the
    // address has none that can be read safely.
    static std::string HostOf(const std::string& address);

    // Every byte but the unreserved ones (A-Z a-z 0-9 - . _ ~) as %XX.
    static std::string PercentEncode(const std::string& text);

    // The address with "proj=" name and "&ver=" version added to its query
    // ("?" or, when it has one already, "&"), before any "#" fragment.
    static std::string WithQuery(const std::string& address, const std::string& name, const std::string& version);

    // The page shown when no address gave one: a centred link to the maker's
    // web address showing the domain, and the maker's name below it.
    static std::string BuiltInPage(const std::string& webAddress, const std::string& domain,
                                   const std::string& maker);

    // The fallback addresses of the build setting, ";" between them.
    static std::vector<std::string> SplitAddresses(const std::string& list);

    // Text for an HTML page: & < > " ' as character references.
    static std::string HtmlEscape(const std::string& text);
};

} // namespace win
} // namespace kq

#endif
