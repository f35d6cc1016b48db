// What the version panel accepts from the pages it loads: the markers, the
// next address a page names, the query added to it, the built-in page.
#include <gtest/gtest.h>

#include <string>

#include "shell/VersionPage.h"

using kq::win::VersionPage;

namespace {

const char kDomain[] = "qvtarvik.example.org";

TEST(VersionPageTest, NextAddressIsFollowedOnlyWhenHttpsOnTheMakersDomain) {
    // The prefix has 29 characters, so the path gets 2,019 and the whole address is exactly 2,048,
    // the longest one accepted.
    const std::string longPath(2048 - std::string("https://qvtarvik.example.org/").size(), 'a');
    // The scheme and host are compared without regard to case. A longer host passes only if a dot
    // stands before the domain: "news." does, "evilqvtarvik" ends in the same letters but does
    // not. User info is refused even in front of the right host, and a port must be digits.
    struct Case {
        std::string address;
        bool trusted;
    } cases[] = {
        {"https://qvtarvik.example.org/", true},
        {"https://qvtarvik.example.org", true},
        {"https://news.qvtarvik.example.org/v?id=3", true},
        {"https://a.b.qvtarvik.example.org/", true},
        {"HTTPS://QvTarvik.Example.ORG/Version", true},
        {"https://qvtarvik.example.org:8443/x", true},
        {"https://qvtarvik.example.org/" + longPath, true},           // 2,048 characters
        {"https://qvtarvik.example.org/" + longPath + "a", false},     // one more
        {"http://qvtarvik.example.org/", false},                       // not https
        {"ftp://qvtarvik.example.org/", false},
        {"javascript:alert(1)//qvtarvik.example.org", false},
        {"file:///C:/qvtarvik.example.org", false},
        {"//qvtarvik.example.org/", false},
        {"https://evil.example.com/", false},
        {"https://evilqvtarvik.example.org/", false},                  // a suffix, not a subdomain
        {"https://qvtarvik.example.org.evil.com/", false},
        {"https://example.org/", false},                               // the parent domain
        {"https://qvtarvik.example.org@evil.com/", false},             // user info: the host is evil.com
        {"https://user:pw@qvtarvik.example.org/", false},
        {"https://evil.com\\@qvtarvik.example.org/", false},           // "\" is "/" to a browser
        {"https://evil.com#@qvtarvik.example.org", false},
        {"https://evil.com?.qvtarvik.example.org", false},
        {"https://evil.com/.qvtarvik.example.org", false},
        {"https://qvtarvik.example.org./", false},
        {"https://.qvtarvik.example.org/", false},
        {"https://qvtarvik.example.org:/", false},
        {"https://qvtarvik.example.org:80a/", false},
        {"https://qvtarvik%2eexample.org/", false},
        {"https://qvtarvik.example.org/a b", false},                   // a space
        {"https://qvtarvik.example.org/\n", false},
        {"https://qvtarvik.example.org/\xC3\xA4", false},              // not ASCII
        {"https://[::1]/", false},
        {"", false},
        {"https://", false},
    };
    // The message is cut to 80 characters, since two of the addresses are over 2,000 long.
    for (const Case& c : cases)
        EXPECT_EQ(VersionPage::IsTrustedAddress(c.address, kDomain), c.trusted) << c.address.substr(0, 80);
    // With an empty domain no address passes. A bare suffix comparison would match any host here.
    EXPECT_FALSE(VersionPage::IsTrustedAddress("https://qvtarvik.example.org/", ""));
}

TEST(VersionPageTest, MarkersAreReadFromTheFirst256KiBOfThePage) {
    const std::size_t limit = VersionPage::kMarkerSearchBytes;
    // The self marker has 15 characters. After this padding it ends 5 bytes before the limit and
    // is found; with six more spaces it ends one byte past the limit and is not. The opening
    // marker has 12 and still fits, but its end marker then lies outside, which counts as no
    // markers.
    const std::string pad(limit - 20, ' ');
    // The self marker wins even when an address comes first. An empty pair still reports
    // kNextAddress, with an empty address, so it is up to the caller to refuse it.
    struct Case {
        const char* name;
        std::string page;
        int found;
        std::string address;
    } cases[] = {
        {"self", "<html>[#CLIENT_SELF#]</html>", VersionPage::kShowSelf, ""},
        {"self wins", "[#CLIENT_S#]https://x/[#CLIENT_E#][#CLIENT_SELF#]", VersionPage::kShowSelf, ""},
        {"address", "<!-- [#CLIENT_S#]https://qvtarvik.example.org/n[#CLIENT_E#] -->", VersionPage::kNextAddress,
         "https://qvtarvik.example.org/n"},
        {"trimmed", "[#CLIENT_S#]\r\n  https://a/b \t[#CLIENT_E#]", VersionPage::kNextAddress, "https://a/b"},
        {"empty", "[#CLIENT_S#][#CLIENT_E#]", VersionPage::kNextAddress, ""},
        {"end first", "[#CLIENT_E#]https://a/[#CLIENT_S#]", VersionPage::kNoMarkers, ""},
        {"no end", "[#CLIENT_S#]https://a/", VersionPage::kNoMarkers, ""},
        {"none", "<html><body>news</body></html>", VersionPage::kNoMarkers, ""},
        {"other case", "[#client_self#]", VersionPage::kNoMarkers, ""},
        {"inside", pad + "[#CLIENT_SELF#]", VersionPage::kShowSelf, ""},
        {"across the end", pad + "      [#CLIENT_SELF#]", VersionPage::kNoMarkers, ""},
        {"beyond", std::string(limit, ' ') + "[#CLIENT_SELF#]", VersionPage::kNoMarkers, ""},
        {"end beyond", pad + "[#CLIENT_S#]https://a/[#CLIENT_E#]", VersionPage::kNoMarkers, ""},
        {"", "", VersionPage::kNoMarkers, ""},
    };
    for (const Case& c : cases) {
        // The old content must be gone after the call, also when no address was found, or a caller
        // could follow an address from an earlier page.
        std::string address = "left over";
        EXPECT_EQ(VersionPage::FindMarkers(c.page.data(), c.page.size(), address), c.found) << c.name;
        EXPECT_EQ(address, c.address) << c.name;
    }
}

TEST(VersionPageTest, MarkersAreFoundInAUtf16Page) {
    // The last character before the closing tag is outside ASCII, to show that such text elsewhere
    // on the page does not disturb the search.
    const std::string text = "<p>[#CLIENT_S#]https://qvtarvik.example.org/u[#CLIENT_E#]\xE4</p>";
    std::string le("\xFF\xFE", 2), be("\xFE\xFF", 2);
    // Each character becomes two bytes, the second one zero: "<" is 3C 00 in the little-endian
    // page and 00 3C in the big-endian one. Both pages begin with their byte order mark.
    for (char c : text) {
        le += c;
        le += '\0';
        be += '\0';
        be += c;
    }
    for (const std::string& page : {le, be}) {
        std::string address;
        EXPECT_EQ(VersionPage::FindMarkers(page.data(), page.size(), address), VersionPage::kNextAddress);
        // The address comes back as plain single bytes; zero bytes left between the letters would
        // make the comparison fail.
        EXPECT_EQ(address, "https://qvtarvik.example.org/u");
    }
}

TEST(VersionPageTest, QueryCarriesTheEncodedNameAndVersion) {
    const std::string name = "qvTarvik[https://qvtarvik.example.org/]";
    const std::string version = "Ver 1.00 build 20071205";
    // Brackets, colon and slashes are encoded so that the address inside the name cannot be taken
    // for part of the outer one. Spaces become %20, not "+".
    const std::string query = "proj=qvTarvik%5Bhttps%3A%2F%2Fqvtarvik.example.org%2F%5D&ver=Ver%201.00%20build%2020071205";
    // The joining character depends on the address: "?" if it has no query, "&" if it has one, and
    // nothing if it already ends in "?" or "&", which would otherwise be doubled.
    struct Case {
        std::string address, expected;
    } cases[] = {
        {"https://qvtarvik.example.org/v", "https://qvtarvik.example.org/v?" + query},
        {"https://qvtarvik.example.org/v?lang=en", "https://qvtarvik.example.org/v?lang=en&" + query},
        {"https://qvtarvik.example.org/v?", "https://qvtarvik.example.org/v?" + query},
        {"https://qvtarvik.example.org/v?a=1&", "https://qvtarvik.example.org/v?a=1&" + query},
        // the fragment stays last, or the site would never see the query
        {"https://qvtarvik.example.org/v#top", "https://qvtarvik.example.org/v?" + query + "#top"},
        {"https://qvtarvik.example.org/v?a=1#top", "https://qvtarvik.example.org/v?a=1&" + query + "#top"},
    };
    for (const Case& c : cases) EXPECT_EQ(VersionPage::WithQuery(c.address, name, version), c.expected);
}

TEST(VersionPageTest, PercentEncodingKeepsOnlyUnreservedCharacters) {
    EXPECT_EQ(VersionPage::PercentEncode("AZaz09-._~"), "AZaz09-._~");
    // The percent sign is encoded as well (%25), or text that already looks encoded would change
    // its meaning when decoded.
    EXPECT_EQ(VersionPage::PercentEncode("a&b=c?d#e%f+g h/i"), "a%26b%3Dc%3Fd%23e%25f%2Bg%20h%2Fi");
    // Works byte by byte: one three-byte UTF-8 character gives three groups. Bytes above 7F may be
    // negative as char, so they must be treated as unsigned. Encoding CR and LF keeps line breaks
    // out of the address.
    EXPECT_EQ(VersionPage::PercentEncode("\xE7\x89\x88\r\n"), "%E7%89%88%0D%0A");
    EXPECT_EQ(VersionPage::PercentEncode(""), "");
}

TEST(VersionPageTest, BuiltInPageLinksTheMakersAddressWithItsTextsEscaped) {
    // The quotes in the address would end the href attribute early if they were not escaped, and
    // the name would open a tag.
    const std::string page = VersionPage::BuiltInPage("https://qvtarvik.example.org/?a=1&b=\"2\"",
                                                      "qvtarvik.example.org", "Maker <&> Co");
    EXPECT_NE(page.find("href=\"https://qvtarvik.example.org/?a=1&amp;b=&quot;2&quot;\""), std::string::npos) << page;
    EXPECT_NE(page.find(">qvtarvik.example.org</a>"), std::string::npos) << page;
    // The "&" that the escapes themselves bring in must not be escaped again, as "&amp;lt;" would
    // show up as text.
    EXPECT_NE(page.find("Maker &lt;&amp;&gt; Co"), std::string::npos) << page;
    EXPECT_NE(page.find("#008080"), std::string::npos) << "the domain in teal";
    // The built-in page is the last resort, so it must not itself read as a page that leads
    // somewhere else.
    std::string address;
    EXPECT_EQ(VersionPage::FindMarkers(page.data(), page.size(), address), VersionPage::kNoMarkers);
}

TEST(VersionPageTest, FallbackAddressesAreSplitAtSemicolons) {
    // Parts are trimmed and empty ones dropped. The second list splits into four parts, of which
    // one is a lone space and one is empty, so two addresses remain in their order; an empty list
    // gives none.
    struct Case {
        std::string list;
        std::vector<std::string> addresses;
    } cases[] = {
        {"https://a/x;https://b/y", {"https://a/x", "https://b/y"}},
        {" https://a/x ; ;https://b/y;", {"https://a/x", "https://b/y"}},
        {"https://a/x", {"https://a/x"}},
        {"", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(VersionPage::SplitAddresses(c.list), c.addresses) << c.list;
}

} // namespace
