'use strict';
// Walks the installer's web pages in headless Chromium through a whole
// installation against the real installer, and prints what it saw as
// "name=value" lines (newlines in values as "\n") for the C++ test to judge.
// Every page it comes to is kept as a screenshot WALK-NN-PAGE.png. Exits 2
// when the walk could not be played to its end.
//
// node walk.js WALK BASE_URL ROOT_PASSWORD SCREENSHOT_DIR USER_DATA_DIR PLAYWRIGHT_CORE

const path = require('path');
const canary = require('./canary.js');
const [walkName, baseUrl, password, screenshotDir, userDataDir, playwrightCore] = process.argv.slice(2);

function report(name, value) {
    process.stdout.write(name + '=' + String(value).replace(/\\/g, '\\\\').replace(/\n/g, '\\n') + '\n');
}

// The answers of the progress page's polls, from the first one on.
const percentageAnswers = [];
function watchPercentages(page) {
    page.on('response', async (response) => {
        if (new URL(response.url()).pathname === '/percentage.html')
            percentageAnswers.push((await response.text().catch(() => '')).slice(0, 200));
    });
}

let shots = 0;
async function shoot(page, what) {
    shots += 1;
    const name = walkName + '-' + String(shots).padStart(2, '0') + '-' + what + '.png';
    await page.screenshot({ path: path.join(screenshotDir, name), fullPage: true });
    if (walkName === 'canary')
        await canary.lookForCanaries(page, what, report);
}

function pathOf(page) {
    return new URL(page.url()).pathname;
}

// Waits for the page that `action` loads, then for its scripts and images.
async function submitAndWait(page, action) {
    await Promise.all([page.waitForNavigation({ waitUntil: 'load' }), action()]);
    await page.waitForLoadState('networkidle');
}

// Logs in as root with the password, the language left as it is; ends on the summary.
async function logIn(page) {
    await page.goto(baseUrl + '/');
    await shoot(page, 'login');
    await page.fill('#login', 'root');
    await page.fill('#password', password);
    await submitAndWait(page, () => page.click('#submitter'));
    report('after_login', pathOf(page));
    await shoot(page, 'summary');
}

// On the product and release page: ticks the product, chooses `version`,
// the installation type and the component preview when asked, and goes on.
async function chooseRelease(page, version, type, preview) {
    await page.waitForSelector('input[id^="checker_"]');
    const checker = page.locator('input[id^="checker_"]').first();
    if (!(await checker.isChecked()))
        await checker.click();
    const releases = page.locator('select[id^="rels_"]').first();
    const value = await releases.evaluate((select, wanted) => {
        const option = Array.from(select.options).find((o) => o.text.indexOf(wanted) >= 0);
        return option ? option.value : '';
    }, version);
    await releases.selectOption(value);
    report('chosen_release', await releases.evaluate((select) => select.options[select.selectedIndex].text));
    if (type) {
        const types = page.locator('select[id^="itypes_"]').first();
        const typeValue = await types.evaluate((select, wanted) => {
            const option = Array.from(select.options).find((o) => o.value === wanted || o.text === wanted);
            return option ? option.value : '';
        }, type);
        await types.selectOption(typeValue);
        report('chosen_type', typeValue);
    }
    if (preview) {
        const box = page.locator('input[id^="preview_"]').first();
        if (!(await box.isChecked()))
            await box.click();
    }
    // A ticked row's colour must leave its product icon single.
    report('icon_repeat', await page.locator('tr.selected td.product').first()
        .evaluate((cell) => getComputedStyle(cell).backgroundRepeat));
    await shoot(page, 'releases');
    await submitAndWait(page, () => page.click('#submitProds'));
}

// Chooses to install the component whose shown name holds `name`: its check
// box, or "Install" in its drop-down menu where the build can also remove.
async function tickComponent(page, name) {
    await page.locator('form.components_list li').first().waitFor();
    const box = page.locator('form.components_list label', { hasText: name }).locator('input[type=checkbox]');
    if (await box.count()) {
        await box.first().check();
        return;
    }
    const item = page.locator('form.components_list li',
        { has: page.locator(':scope > .component-name', { hasText: name }) }).first();
    await item.locator(':scope > .dropdown-box').click();
    await item.locator('.dropdown-item:visible', { hasText: /^\s*Install\s*$/ }).click();
    report('chosen_' + name.replace(/\W+/g, '_'), await item.locator('input[type=hidden]').first().inputValue());
}

async function passExamination(page) {
    report('examine_path', pathOf(page));
    const box = page.locator('.msg-warning').first();
    report('examine_text', await box.innerText());
    report('examine_links', await box.locator('a[href^="https://plumwick.example/"]').count());
    await shoot(page, 'examine');
    await page.check('input[name=strong_yes]');
    await submitAndWait(page, () => page.click('form button[type=submit]:not([form])'));
}

// Sends the settings with a wrong administrator's address, then the right one.
async function answerSettings(page) {
    report('settings_path', pathOf(page));
    await shoot(page, 'settings');
    const email = page.locator('input[name*="admin_email"]').first();
    await email.fill('not an address');
    await submitAndWait(page, () => page.click('form.components_parameters_list input[type=submit]'));
    report('refused_path', pathOf(page));
    const field = page.locator('input[name*="admin_email"]').first();
    // The field's block is marked, and the backend's reason follows it.
    const marked = await field.evaluate((input) => {
        const block = input.closest('.label');
        const note = block && block.nextElementSibling;
        return {
            className: block ? block.className : '',
            error: note && note.classList.contains('form-error-description') ? note.textContent : '',
        };
    });
    report('email_block', marked.className);
    report('email_error', marked.error);
    await shoot(page, 'settings-refused');
    await field.fill('ops@plumwick.example');
    await submitAndWait(page, () => page.click('form.components_parameters_list input[type=submit]'));
}

// The demo packages dpkg lists installed, by name, a line each.
function listedPackages() {
    return require('child_process').execSync(
        "dpkg-query -W -f='${db:Status-Abbrev}${Package}\\n' 'plumwick-*' 2>/dev/null | sed -n 's/^ii *//p' | " +
        'LC_ALL=C sort', { encoding: 'utf8' });
}

// Watches the progress page to its end: the gauge's widths, the log, the outcome.
// Names reported start with `tag` (a walk's earlier job keeps its own).
async function followProgress(page, tag = '') {
    const say = (name, value) => report(tag + name, value);
    say('progress_path', pathOf(page));
    const widths = new Set();
    const deadline = Date.now() + 90000;
    let shotRunning = false;
    while (Date.now() < deadline) {
        const state = await page.evaluate(() => {
            const filled = document.querySelector('[id$="_filled_part"]');
            const shown = (id) => {
                const e = document.getElementById(id);
                return !!e && e.style.display !== 'none' && getComputedStyle(e).display !== 'none';
            };
            // The OK button may show while a product has started: the end is the outcome's box.
            return {
                width: filled ? filled.getAttribute('width') : '',
                done: shown('msg_success') || shown('error_note'),
            };
        });
        if (state.width)
            widths.add(state.width);
        if (!shotRunning && state.width && state.width !== '0%') {
            shotRunning = true;
            await shoot(page, 'progress');
        }
        if (state.done) {
            // What dpkg lists the moment the page shows the outcome.
            say('packages_at_end', listedPackages());
            break;
        }
        await page.waitForTimeout(150);
    }
    const seen = Array.from(widths);
    say('gauge_widths', seen.join(' '));
    say('percentages', percentageAnswers.join(' | '));
    say('gauge_moved', seen.some((w) => w !== '0%' && w !== '') ? 'yes' : 'no');
    say('success_shown', await page.isVisible('#msg_success') ? 'yes' : 'no');
    say('error_note_shown', await page.isVisible('#error_note') ? 'yes' : 'no');
    await shoot(page, 'progress-done');
    // The link of the error note, followed as the browser does.
    const [download] = await Promise.all([
        page.waitForEvent('download'),
        page.evaluate(() => document.querySelector('a[href="/log.html"]').click()),
    ]);
    const file = await download.path();
    const text = require('fs').readFileSync(file, 'utf8');
    say('log_bytes', text.length);
    say('log_head', text.split('\n').slice(0, 3).join('\n'));
    await submitAndWait(page, () => page.click('#successor input[type=submit]'));
    say('summary_path', pathOf(page));
    say('summary_after', await page.locator('table.product_summary').innerText());
    await shoot(page, 'summary-after');
}

// Goes through whichever pages the backend asks for up to the progress page,
// then follows it back to the summary. Settings are sent once refused
// (`refuseFirst`), else as they stand; `tag` goes to followProgress.
async function toProgress(page, refuseFirst, tag = '') {
    for (let i = 0; i < 8 && pathOf(page) !== '/install_progress.html'; i++) {
        const at = pathOf(page);
        if (at === '/examine.html') {
            await passExamination(page);
        } else if (at === '/cp.html' && refuseFirst) {
            await answerSettings(page);
        } else if (at === '/cp.html') {
            report('settings_path', at);
            await shoot(page, 'settings');
            await submitAndWait(page, () => page.click('form.components_parameters_list input[type=submit]'));
        } else if (at === '/select_components.html' || at === '/add_components.html') {
            await shoot(page, 'components');
            await submitAndWait(page, () => page.click('#continue_button'));
        } else {
            throw new Error('unexpected page ' + page.url());
        }
    }
    await followProgress(page, tag);
}

async function installWalk(page) {
    await logIn(page);
    await submitAndWait(page, () => page.click('.install_upgrade_product a'));
    report('releases_path', pathOf(page));
    await chooseRelease(page, '2.0', 'typical', true);
    report('components_path', pathOf(page));
    // An operation's page shows its emblem band, not the summary's light one.
    report('heading_band', await page.locator('#header .header-container').evaluate(
        (band) => getComputedStyle(band).backgroundImage));
    await shoot(page, 'components');
    await tickComponent(page, 'mail');
    await shoot(page, 'components-changed');
    await submitAndWait(page, () => page.click('#continue_button'));
    await toProgress(page, true);
}

// Adds the mail component to the installed product.
async function addComponentWalk(page) {
    await logIn(page);
    await submitAndWait(page, () => page.click('.add_remove_components a'));
    report('components_path', pathOf(page));
    await shoot(page, 'add-components');
    await tickComponent(page, 'mail');
    await shoot(page, 'add-components-changed');
    await submitAndWait(page, () => page.click('#continue_button'));
    await toProgress(page, false);
}

// Removes the mail component of the installed product through its drop-down menu.
async function removeComponentWalk(page) {
    await logIn(page);
    await submitAndWait(page, () => page.click('.add_remove_components a'));
    report('components_path', pathOf(page));
    await shoot(page, 'add-components');
    const item = page.locator('form.components_list li:has(> .component-name:has-text("mail"))').first();
    await item.locator('> .dropdown-box').click();
    await item.locator('.dropdown-item', { hasText: 'Remove' }).click();
    report('mail_state', await item.locator('input[type=hidden]').first().inputValue());
    await shoot(page, 'add-components-changed');
    await submitAndWait(page, () => page.click('#continue_button'));
    await toProgress(page, false);
}

// Upgrades the installed product to release 2.0.
async function upgradeWalk(page) {
    await logIn(page);
    report('summary_before', await page.locator('table.product_summary').innerText());
    await submitAndWait(page, () => page.click('.install_upgrade_product a'));
    report('releases_path', pathOf(page));
    await chooseRelease(page, '2.0', '', false);
    await toProgress(page, false);
}

// Finishes a run that was cut short: the summary and the releases page name
// it, the summary's install entry leads there though every package is in
// place, and the components page goes on with what that run was asked for.
async function resumeWalk(page) {
    await logIn(page);
    report('summary_notice', await page.locator('.msg-warning').first().innerText());
    await submitAndWait(page, () => page.click('.install_upgrade_product a'));
    report('releases_path', pathOf(page));
    report('interrupted_notice', await page.locator('.msg-warning').first().innerText());
    report('releases_text', await page.locator('body').innerText());
    report('releases_offered', await page.locator('select[id^="rels_"] option').count());
    await shoot(page, 'releases-interrupted');
    await submitAndWait(page, () => page.goto(baseUrl + '/summary.html'));
    await submitAndWait(page, () => page.click('.add_remove_components a'));
    report('components_path', pathOf(page));
    await shoot(page, 'add-components');
    await submitAndWait(page, () => page.click('#continue_button'));
    await toProgress(page, false);
}

// The install walk over the catalogue whose texts carry markup; every
// page it comes to is looked over (canary.js).
async function canaryWalk(page) {
    await logIn(page);
    await submitAndWait(page, () => page.click('.install_upgrade_product a'));
    await chooseRelease(page, '2.0', 'typical' + canary.canaryMarkup, true);
    report('components_path', pathOf(page));
    await shoot(page, 'components');
    await tickComponent(page, 'Mail relay');
    await shoot(page, 'components-changed');
    await submitAndWait(page, () => page.click('#continue_button'));
    await toProgress(page, true);
}

// The texts of the page's warning boxes, " | " between them.
async function warnings(page) {
    return (await page.locator('.msg-warning:visible').allInnerTexts()).join(' | ');
}

// A removal of web whose package script fails, then a job of the same session
// that only adds mail: the summary names what the failed job left, the
// components page marks web's removal as that job's, and the second job
// carries out what the page showed.
async function failedRemovalWalk(page) {
    await logIn(page);
    report('summary_before_failure', await warnings(page));
    await submitAndWait(page, () => page.click('.add_remove_components a'));
    const web = page.locator('form.components_list li:has(> .component-name:has-text("web front end"))').first();
    await web.locator(':scope > .dropdown-box').click();
    await web.locator('.dropdown-item', { hasText: 'Remove' }).click();
    report('first_web_state', await web.locator('input[type=hidden]').first().inputValue());
    await submitAndWait(page, () => page.click('#continue_button'));
    await toProgress(page, false, 'first_');
    report('summary_after_failure', await warnings(page));
    await shoot(page, 'summary-left');
    await submitAndWait(page, () => page.click('.add_remove_components a'));
    report('components_path', pathOf(page));
    const left = page.locator('form.components_list li:has(> .component-name:has-text("web front end"))').first();
    const hint = left.locator('.component-state').first();
    report('web_hint', await hint.innerText());
    report('web_hint_visible', await hint.isVisible() ? 'yes' : 'no');
    report('web_hint_class', await hint.getAttribute('class'));
    report('web_state', await left.locator('input[type=hidden]').first().inputValue());
    await shoot(page, 'add-components-left');
    await tickComponent(page, 'mail');
    await shoot(page, 'add-components-changed');
    await submitAndWait(page, () => page.click('#continue_button'));
    await toProgress(page, false);
}

const walks = {
    failed_removal: failedRemovalWalk,
    install: installWalk,
    canary: canaryWalk,
    add_component: addComponentWalk,
    remove_component: removeComponentWalk,
    upgrade: upgradeWalk,
    resume: resumeWalk,
};

async function main() {
    const walk = walks[walkName];
    if (!walk)
        throw new Error('unknown walk ' + walkName);
    const { chromium } = require(playwrightCore);
    const context = await chromium.launchPersistentContext(userDataDir, {
        executablePath: '/usr/bin/chromium',
        headless: true,
        locale: 'en-US',
        ignoreHTTPSErrors: true,
        acceptDownloads: true,
        args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
               '--disable-background-networking', '--disable-component-update', '--disable-sync'],
    });
    const errors = [];
    let page;
    try {
        page = context.pages()[0] || await context.newPage();
        page.setDefaultTimeout(30000);
        page.on('pageerror', (error) => errors.push(error.message));
        watchPercentages(page);
        page.on('dialog', (dialog) => dialog.accept());
        await walk(page);
        report('xss', await page.evaluate(() => typeof window.__xss));
        report('page_errors', errors.length);
        report('page_error_texts', errors.join(' | '));
    } catch (failure) {
        if (page) {
            await shoot(page, 'failure').catch(() => {});
            const html = await page.content().catch(() => '');
            require('fs').writeFileSync(path.join(screenshotDir, walkName + '-failure.html'), html);
        }
        throw failure;
    } finally {
        await context.close();
    }
}

main().catch((failure) => {
    report('failure', failure && failure.stack ? failure.stack : failure);
    process.exit(2);
});
