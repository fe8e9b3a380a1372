'use strict';
// Drives headless Chromium through one scenario against a running front end
// and prints what it saw as "name=value" lines (newlines in values as "\n");
// the C++ test judges them. Exits 2 when the scenario could not be played.
//
// node front_end_scenarios.js SCENARIO BASE_URL SECRET SCREENSHOT USER_DATA_DIR PLAYWRIGHT_CORE

const [scenario, baseUrl, secret, screenshot, userDataDir, playwrightCore] = process.argv.slice(2);

const fs = require('fs');

function report(name, value) {
    process.stdout.write(name + '=' + String(value).replace(/\\/g, '\\\\').replace(/\n/g, '\\n') + '\n');
}

// Waits for the page a form submission or a select's change loads.
async function submitAndWait(page, action) {
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), action()]);
    // Lets injected images fail and their handlers run before anything is read.
    await page.waitForLoadState('networkidle');
}

// Has the test kill the fake server ('kill') or start it again on its port
// ('start'); resolves once that is done.
async function serverControl(order) {
    const file = process.env.BRIM_SERVER_ORDER;
    fs.writeFileSync(file + '.tmp', order);
    fs.renameSync(file + '.tmp', file);
    for (let i = 0; i < 600 && fs.existsSync(file); i++)
        await new Promise((resolve) => setTimeout(resolve, 50));
    if (fs.existsSync(file))
        throw new Error('the test did not carry out "' + order + '"');
}

async function languageSwitch(page) {
    await page.goto(baseUrl + '/');
    await page.fill('#login', 'operator');
    await page.fill('#password', 'kept secret 1');
    const choice = await page.$eval('select[name=login_locale]', (select) => {
        const other = Array.from(select.options).find((option) => !option.selected);
        return other ? other.value : '';
    });
    report('chosen', choice);
    await submitAndWait(page, () => page.selectOption('select[name=login_locale]', choice));
    report('selected', await page.$eval('select[name=login_locale]', (select) => select.value));
    report('login', await page.inputValue('#login'));
    report('password', await page.inputValue('#password'));
    report('error_boxes', await page.locator('.msg-error').count());
}

async function failedLogin(page) {
    const login = '"><img src=x onerror=window.__x=1>';
    await page.goto(baseUrl + '/');
    await page.fill('#login', login);
    await page.fill('#password', 'wrong');
    await submitAndWait(page, () => page.click('#submitter'));
    report('x_type', await page.evaluate(() => typeof window.__x));
    report('injected_images', await page.locator('img[src="x"]').count());
    report('login', await page.inputValue('#login'));
    report('error_boxes', await page.locator('.msg-error').count());
}

async function summaryMarkup(page) {
    const response = await page.goto(baseUrl + '/?secret=' + encodeURIComponent(secret));
    await page.waitForLoadState('networkidle');
    report('path', new URL(page.url()).pathname);
    report('status', response.status());
    report('y_type', await page.evaluate(() => typeof window.__y));
    report('injected_images', await page.locator('img[src="x"]').count());
    report('script_links', await page.evaluate(
        () => Array.from(document.querySelectorAll('a[href]')).filter((a) => a.protocol === 'javascript:').length));
    report('site_links', await page.locator('a[href="https://products.example.test/plain"]').count());
    report('rows', await page.locator('table.product_summary tbody tr').count());
    report('first_row', await page.locator('table.product_summary tbody tr').first().innerText());
}

async function summaryLarge(page) {
    // Ten thousand icon requests would only time the icon handler; the
    // browser's own block list costs less than intercepting each one.
    const devtools = await page.context().newCDPSession(page);
    await devtools.send('Network.enable');
    await devtools.send('Network.setBlockedURLs', { urls: ['*_product_icon?*'] });
    const response = await page.goto(baseUrl + '/?secret=' + encodeURIComponent(secret), { timeout: 45000 });
    report('path', new URL(page.url()).pathname);
    report('status', response.status());
    report('bytes', (await response.body()).length);
    const rows = page.locator('table.product_summary tbody tr');
    report('rows', await rows.count());
    report('last_row', await rows.last().innerText());
    report('footer', await page.locator('#footer').count());
}

async function settingsForm(page) {
    const errors = [];
    page.on('pageerror', (failure) => errors.push(failure.message));
    const dialogs = [];
    page.on('dialog', async (dialog) => {
        dialogs.push(dialog.message());
        await dialog.dismiss();
    });
    await page.goto(baseUrl + '/?secret=' + encodeURIComponent(secret));
    await page.waitForLoadState('networkidle');
    const disabled = (id) => page.evaluate((name) => document.getElementById(name).disabled, id);
    report('path', new URL(page.url()).pathname);
    report('xss_type', await page.evaluate(() => typeof window.__xss));
    report('injected_images', await page.locator('img[src="x"]').count());
    report('heading', await page.locator('#container h3').innerText());
    report('odd_label', await page.evaluate(() => document.getElementsByName('panel_it\'s "odd"')[0]
        .closest('.label').querySelector('.field-name').textContent));
    report('cert_disabled_on_load', await disabled('panel_cert'));
    report('inner_disabled_on_load', await disabled('panel_inner\'</script>'));
    report('inner_value', await page.inputValue('[id="panel_inner\'</script>"]'));
    report('choice_block', await page.evaluate(() => document.getElementById('panel_mode_b').style.display));
    await page.click('#panel_tls');
    report('cert_disabled_after_click', await disabled('panel_cert'));
    await page.click('[id="panel_it\'s \\"odd\\""]');
    report('inner_disabled_after_click', await disabled('panel_inner\'</script>'));
    await page.click('[id="panel_it\'s \\"odd\\""]');
    await submitAndWait(page, () => page.click('input[type=submit]'));
    report('after_path', new URL(page.url()).pathname);
    report('page_errors', errors.length + (errors.length ? ': ' + errors.join(' | ') : ''));
    report('dialogs', dialogs.length);
}

const scenarios = {
    language_switch: languageSwitch,
    failed_login: failedLogin,
    summary_markup: summaryMarkup,
    summary_large: summaryLarge,
    settings_form: settingsForm,
};
Object.assign(scenarios, require('./components_scenarios.js'));
Object.assign(scenarios, require('./preferences_scenarios.js'));
Object.assign(scenarios, require('./progress_scenarios.js'));
Object.assign(scenarios, require('./catalogue_scenarios.js'));

async function main() {
    const play = scenarios[scenario];
    if (!play)
        throw new Error('unknown scenario ' + scenario);
    const { chromium } = require(playwrightCore);
    const context = await chromium.launchPersistentContext(userDataDir, {
        executablePath: '/usr/bin/chromium',
        headless: true,
        locale: 'en-US',
        ignoreHTTPSErrors: true,
        args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
               '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    });
    try {
        const page = context.pages()[0] || await context.newPage();
        page.setDefaultTimeout(30000);
        await play(page, { baseUrl, secret, screenshot, report, submitAndWait, serverControl });
        await page.screenshot({ path: screenshot });
    } finally {
        await context.close();
    }
}

main().catch((failure) => {
    report('failure', failure && failure.stack ? failure.stack : failure);
    process.exit(2);
});
