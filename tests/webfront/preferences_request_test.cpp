#include "webfront/preferences_request.h"

#include <string>

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "webfront/preferences_form.h"

namespace {

const std::string declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n";

std::string requestFor(const std::string& body)
{
    return webfront::preferencesRequest(webfront::postedPreferences(body));
}

// Forms as the page posts them (unticked boxes and disabled inputs absent),
// and the requests the backend's parser reads.
TEST(PreferencesRequest, RequestsFromPostedForms)
{
    const struct {
        const char* name;
        std::string body;
        std::string preferences;
    } cases[] = {
        {"official server: hidden places still sent, unticked boxes false, no ports",
         "csrf_token=t&srctype=official&mirror_url=+http%3A%2F%2Fm.example%2F+&source_path=%2Fsrv&target_path="
         "%2Fvar%2Fdl&proxy_host=&proxy_port=&proxy_user=&proxy_pwd=&login_locale=en_US",
         "<source type=\"orvane\"><mirror src=\"http://m.example/\" /><source path=\"/srv\" />"
         "<target path=\"/var/dl\" /></source><proxy use=\"false\" host=\"\" port=\"\"><auth use=\"false\" "
         "user=\"\" password=\"\" /></proxy>"},
        {"proxy untouched: authentication as shown, empty password",
         "srctype=mirror&mirror_url=http%3A%2F%2Fm%2F&target_path=%2Fdl&use_proxy=true&proxy_host=proxy.lan&"
         "proxy_port=3128&proxy_auth=true&proxy_user=joe&proxy_pwd=",
         "<source type=\"mirror\"><mirror src=\"http://m/\" /><source path=\"\" /><target path=\"/dl\" /></source>"
         "<proxy use=\"true\" host=\"proxy.lan\" port=\"3128\"><auth use=\"true\" user=\"joe\" password=\"\" />"
         "</proxy>"},
        {"port, user and password keep their blanks; the host loses them",
         "srctype=local&source_path=%20%2Fmedia%20&use_proxy=true&proxy_host=%20h%20&proxy_port=+80+&"
         "proxy_auth=true&proxy_user=+u+&proxy_pwd=+p+w+",
         "<source type=\"local\"><mirror src=\"\" /><source path=\"/media\" /><target path=\"\" /></source>"
         "<proxy use=\"true\" host=\"h\" port=\" 80 \"><auth use=\"true\" user=\" u \" password=\" p w \" />"
         "</proxy>"},
        {"switches only for exactly true, unknown type is the official server",
         "srctype=ftp&use_proxy=TRUE&proxy_auth=1", 
         "<source type=\"orvane\"><mirror src=\"\" /><source path=\"\" /><target path=\"\" /></source>"
         "<proxy use=\"false\" host=\"\" port=\"\"><auth use=\"false\" user=\"\" password=\"\" /></proxy>"},
        {"custom ports: tarball first, cvsup, the override as text, its line breaks encoded",
         "srctype=official&snapshot=custom_ports&tarball_url=+http%3A%2F%2Ft%2Fp.tgz&ports_dir=%2Fusr%2Fports&"
         "cvsup=true&cvsup_url=cvs.example&master_site_override=http%3A%2F%2Fa%2F%0D%0A%2Fb%0D%0A",
         "<source type=\"orvane\"><mirror src=\"\" /><source path=\"\" /><target path=\"\" /></source>"
         "<proxy use=\"false\" host=\"\" port=\"\"><auth use=\"false\" user=\"\" password=\"\" /></proxy>"
         "<ports use=\"custom\"><tarball src=\"http://t/p.tgz\" /><target path=\"/usr/ports\" />"
         "<cvsup use=\"true\" from=\"cvs.example\" />"
         "<master_site_override>http://a/&#x0D;&#x0A;/b</master_site_override></ports>"},
        {"system ports: no tarball; a disabled directory and cvsup address post nothing",
         "snapshot=system_ports&tarball_url=http%3A%2F%2Ft%2F",
         "<source type=\"orvane\"><mirror src=\"\" /><source path=\"\" /><target path=\"\" /></source>"
         "<proxy use=\"false\" host=\"\" port=\"\"><auth use=\"false\" user=\"\" password=\"\" /></proxy>"
         "<ports use=\"system\"><target path=\"\" /><cvsup use=\"false\" from=\"\" /><master_site_override />"
         "</ports>"},
        {"product ports", "snapshot=product_ports&ports_dir=%2Fp",
         "<source type=\"orvane\"><mirror src=\"\" /><source path=\"\" /><target path=\"\" /></source>"
         "<proxy use=\"false\" host=\"\" port=\"\"><auth use=\"false\" user=\"\" password=\"\" /></proxy>"
         "<ports use=\"product\"><target path=\"/p\" /><cvsup use=\"false\" from=\"\" /><master_site_override />"
         "</ports>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(declaration + "<request><command value=\"set_preferences\" /><preferences>" + c.preferences +
                      "</preferences></request>\n",
                  requestFor(c.body));
    }
}

// Markup and quotes reach the backend as the operator typed them.
TEST(PreferencesRequest, HostileTextsReadBackWhole)
{
    const std::string typed = "\"'><script>x</script>&amp;";
    const std::string encoded = "%22%27%3E%3Cscript%3Ex%3C%2Fscript%3E%26amp%3B";
    const std::string text = requestFor("srctype=mirror&mirror_url=" + encoded + "&use_proxy=true&proxy_pwd=" +
                                        encoded + "&snapshot=custom_ports&master_site_override=" + encoded);
    TiXmlDocument document;
    document.Parse(text.c_str());
    ASSERT_FALSE(document.Error()) << text;
    TiXmlHandle preferences = TiXmlHandle(document.RootElement()).FirstChildElement("preferences");
    EXPECT_EQ(typed, *preferences.FirstChildElement("source").FirstChildElement("mirror").ToElement()->Attribute(
                         std::string("src")));
    EXPECT_EQ(typed, *preferences.FirstChildElement("proxy").FirstChildElement("auth").ToElement()->Attribute(
                         std::string("password")));
    EXPECT_EQ(typed, preferences.FirstChildElement("ports").FirstChildElement("master_site_override")
                         .FirstChild().ToText()->ValueStr());
}

TEST(PreferencesRequest, TextsCutTo1023Bytes)
{
    const std::string longPath = "/" + std::string(2000, 'a');
    const webfront::PreferencesForm form = webfront::postedPreferences("proxy_user=" + std::string(1500, 'u') +
                                                                       "&target_path=" + longPath);
    EXPECT_EQ(std::string(1023, 'u'), form.proxyUser);
    EXPECT_EQ(longPath.substr(0, 1023), form.targetPath.text);
}

} // namespace
