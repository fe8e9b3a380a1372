'use strict';
// Scenarios of the component pages: the tree script's choices and what the
// form posts. Each gets the page and the driver's helpers.

// Logs in with the one-time secret (landing on the backend's current page),
// then opens `path`; script errors and alerts are counted.
// Confirmations are answered from `page.confirmAnswers`, in turn.
async function open(page, env, path) {
    page.scriptErrors = [];
    page.confirmAnswers = [];
    page.on('pageerror', (failure) => page.scriptErrors.push(String(failure)));
    page.on('dialog', async (dialog) => {
        if (dialog.type() === 'confirm' && page.confirmAnswers.length) {
            env.report('confirm_text', dialog.message());
            if (page.confirmAnswers.shift())
                await dialog.accept();
            else
                await dialog.dismiss();
            return;
        }
        page.scriptErrors.push('dialog: ' + dialog.message());
        await dialog.dismiss();
    });
    await page.goto(env.baseUrl + '/?secret=' + encodeURIComponent(env.secret));
    if (new URL(page.url()).pathname !== path)
        await page.goto(env.baseUrl + path);
    await page.waitForLoadState('networkidle');
}

// Every hidden state field but the form token, as name=value in page order.
async function stateFields(page) {
    return page.evaluate(() => Array.from(document.querySelectorAll('#products-container input[type=hidden]'))
        .map((field) => field.name + '=' + field.value).join(','));
}

// Names show their blanks as non-breaking ones.
function plain(text) {
    return String(text).replace(/\u00a0/g, ' ');
}

async function texts(locator) {
    return (await locator.allInnerTexts()).map(plain).join(',');
}

function checkboxOf(page, componentField) {
    return page.locator('label:has(input[name="' + componentField + '"]) input.chbox');
}

function groupLabel(page, name) {
    return page.locator('li.component-group-box > label', { hasText: name });
}

async function reportEnd(page, env) {
    env.report('script_errors', page.scriptErrors.join(' | '));
}

async function groupCheck(page, env) {
    await open(page, env, '/select_components.html');
    env.report('product_list', await page.inputValue('#product_list'));
    env.report('initial', await stateFields(page));
    await groupLabel(page, 'Extras').locator('input.chbox').click();
    env.report('extras_checked', await stateFields(page));
    env.report('tools_box', await groupLabel(page, 'Tools').locator('input.chbox').isChecked());
    env.report('extras_hint', plain(await groupLabel(page, 'Extras').locator('.component-state').innerText()));
    await groupLabel(page, 'Extras').locator('input.chbox').click();
    env.report('extras_unchecked', await stateFields(page));
    // Both of a nested group's components chosen one by one tick its box.
    await page.locator('li.component-group-box:has(> label:has-text("Extras")) > .plus-minus').click();
    await page.locator('li.component-group-box:has(> label:has-text("Tools")) > .plus-minus').click();
    await checkboxOf(page, 'suite_dns').click();
    env.report('tools_after_one', await groupLabel(page, 'Tools').locator('input.chbox').isChecked());
    await checkboxOf(page, 'suite_ftp').click();
    env.report('tools_after_both', await groupLabel(page, 'Tools').locator('input.chbox').isChecked());
    env.report('tools_hint', plain(await groupLabel(page, 'Tools').locator('.component-state').innerText()));
    const dnsHint = page.locator('label:has(input[name="suite_dns"]) .component-state');
    env.report('dns_hint', plain(await dnsHint.innerText()));
    await reportEnd(page, env);
}

async function radioGroups(page, env) {
    await open(page, env, '/select_components.html');
    env.report('initial', await stateFields(page));
    await page.check('input[id="panel_php7"]');
    await page.check('input[id="panel_nginx"]');
    env.report('chosen', await stateFields(page));
    env.report('php_mark', await page.evaluate(() =>
        document.querySelector('input[id="panel_php7"]').closest('li.component-group-box')
            .querySelector(':scope > .dropdown-box .dropdown-heading span').className));
    await reportEnd(page, env);
}

async function updatePage(page, env) {
    await open(page, env, '/update_components.html');
    env.report('boxes', await page.locator('.sh-box').count());
    env.report('items', await page.locator('.sh-box li:not(.dropdown-item)').count());
    env.report('names', await texts(page.locator('.sh-box .component-name')));
    env.report('fields', await stateFields(page));
    env.report('product_list', await page.inputValue('#product_list'));
    env.report('legend', await page.locator('p.legend').count());
    env.report('back_visible', await page.locator('input[value="< Back"]').isVisible());
    await reportEnd(page, env);
}

async function submitUnchanged(page, env) {
    await open(page, env, '/select_components.html');
    await env.submitAndWait(page, () => page.click('#continue_button'));
    env.report('after', new URL(page.url()).pathname);
    await reportEnd(page, env);
}

async function hostileTexts(page, env) {
    await open(page, env, '/add_components.html');
    env.report('xss_type', await page.evaluate(() => typeof window.__xss));
    env.report('injected_images', await page.locator('img[src="x"]').count());
    env.report('heading', plain(await page.locator('.sh-box h3').innerText()));
    env.report('names', await texts(page.locator('.sh-box .component-name')));
    env.report('product_list', await page.inputValue('#product_list'));
    env.report('fields', await stateFields(page));
    await env.submitAndWait(page, () => page.click('#continue_button'));
    env.report('xss_after', await page.evaluate(() => typeof window.__xss));
    await reportEnd(page, env);
}

async function cancelConfirmed(page, env) {
    await open(page, env, '/select_components.html');
    page.confirmAnswers = [false, true];
    await page.click('button.cancel-link');
    env.report('after_refusal', new URL(page.url()).pathname);
    await env.submitAndWait(page, () => page.click('button.cancel-link'));
    await page.waitForURL('**/summary.html');
    env.report('after_confirmation', new URL(page.url()).pathname);
    await reportEnd(page, env);
}

// What has the keyboard's focus: a drop-down box by its component's name, a
// menu item by its text, anything else by its tag and id.
async function focused(page) {
    return page.evaluate(() => {
        const element = document.activeElement;
        if (!element)
            return 'nothing';
        // The name without its hint.
        const nameOf = (item) => {
            const name = item.querySelector(':scope > .component-name');
            if (!name)
                return '?';
            const copy = name.cloneNode(true);
            copy.querySelectorAll('.component-state').forEach((hint) => hint.remove());
            return copy.textContent.replace(/\u00a0/g, ' ').trim();
        };
        if (element.classList.contains('dropdown-box'))
            return 'box:' + nameOf(element.parentNode);
        if (element.classList.contains('dropdown-item'))
            return 'item:' + element.textContent;
        if (element.classList.contains('plus-minus'))
            return 'expander:' + nameOf(element.parentNode);
        return element.tagName.toLowerCase() + (element.id ? '#' + element.id : '');
    });
}

async function expandedBoxes(page) {
    return page.locator('.dropdown-box-expanded').count();
}

// Tabs from the header's link at the top of the page to the Continue button,
// noting each stop.
async function tabStops(page) {
    await page.focus('#header a');
    const stops = [];
    for (let i = 0; i < 20; i++) {
        await page.keyboard.press('Tab');
        const stop = await focused(page);
        if (stop === 'input#continue_button')
            break;
        stops.push(stop);
    }
    return stops;
}

async function tabTo(page, wanted) {
    await page.focus('#header a');
    for (let i = 0; i < 20 && await focused(page) !== wanted; i++)
        await page.keyboard.press('Tab');
    if (await focused(page) !== wanted)
        throw new Error('Tab does not reach ' + wanted);
}

async function keyboardMenus(page, env) {
    await open(page, env, '/add_components.html');
    env.report('tab_stops', (await tabStops(page)).filter((stop) => stop.startsWith('box:')).join(','));

    // Enter opens, an arrow reaches the one item, Enter chooses it and closes.
    await tabTo(page, 'box:core text');
    await page.keyboard.press('Enter');
    env.report('open_after_enter', await expandedBoxes(page));
    await page.keyboard.press('ArrowDown');
    env.report('core_item', await focused(page));
    await page.keyboard.press('Enter');
    env.report('after_choice', (await expandedBoxes(page)) + ' ' + await focused(page));
    env.report('core_state', await page.inputValue('input[name="suite_core"]'));

    // Space opens; Escape closes without a change.
    await page.keyboard.press(' ');
    env.report('open_after_space', await expandedBoxes(page));
    await page.keyboard.press('ArrowDown');
    env.report('core_item_now', await focused(page));
    await page.keyboard.press('Escape');
    env.report('after_escape', (await expandedBoxes(page)) + ' ' + await focused(page) + ' ' +
        await page.inputValue('input[name="suite_core"]'));

    // Tab away from an open menu closes it.
    await tabTo(page, 'box:mail text');
    await page.keyboard.press('Enter');
    await page.keyboard.press('Tab');
    env.report('after_tab_away', (await expandedBoxes(page)) + ' ' + await focused(page));

    // A group half chosen offers two items: the arrows move between them.
    await tabTo(page, 'box:Extras');
    await page.keyboard.press(' ');
    const walked = [];
    for (const key of ['ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowUp']) {
        await page.keyboard.press(key);
        walked.push(await focused(page));
    }
    env.report('group_items', walked.join(','));
    await page.keyboard.press(' ');
    env.report('group_chosen', (await expandedBoxes(page)) + ' ' + await stateFields(page));

    // A folded group opens from the keyboard too, and Tab then reaches its components.
    await tabTo(page, 'expander:Extras');
    await page.keyboard.press('Enter');
    env.report('tab_stops_unfolded', (await tabStops(page)).filter((stop) => stop.startsWith('box:')).join(','));

    // The mouse as before: a click opens, leaving the box closes.
    const mail = page.locator('li:has(> .component-name:has-text("mail")) > .dropdown-box');
    await mail.click();
    env.report('open_after_click', await expandedBoxes(page));
    await page.mouse.move(0, 0);
    env.report('after_mouse_leave', await expandedBoxes(page));
    await reportEnd(page, env);
}

// The hint beside a component's name, by its state field, and its classes.
async function hintOf(page, field) {
    // The title (a name or a label) holds the state field and the hint.
    const hint = page.locator('li > *:has(> input[name="' + field + '"]) > .component-state').first();
    if (!(await hint.count()))
        return 'none';
    const visible = await hint.isVisible();
    return plain(await hint.innerText()) + ' [' + (await hint.getAttribute('class')) + ']' +
        (visible ? '' : ' hidden');
}

// The changes an earlier run left are marked as its own; a change of the
// operator's takes the mark away.
async function earlierRun(page, env) {
    await open(page, env, '/add_components.html');
    env.report('fields', await stateFields(page));
    for (const name of ['core', 'web', 'mail', 'docs'])
        env.report(name + '_hint', await hintOf(page, 'panel_' + name));
    const web = page.locator('li:has(> .component-name:has-text("web text"))').first();
    await web.locator(':scope > .dropdown-box').click();
    await web.locator('.dropdown-item:visible', { hasText: 'Leave installed' }).click();
    env.report('web_left', (await hintOf(page, 'panel_web')) + ' ' + await page.inputValue('input[name="panel_web"]'));
    await reportEnd(page, env);
}

// Without uninstall support installed components are hidden at first; one
// the earlier run left to update stays in sight with its mark.
async function earlierRunHidable(page, env) {
    await open(page, env, '/select_components.html');
    for (const name of ['core', 'web'])
        env.report(name + '_hint', await hintOf(page, 'suite_' + name));
    env.report('visible', await texts(page.locator('.sh-box li:visible .component-name')));
    await reportEnd(page, env);
}

module.exports = {
    components_earlier_run: earlierRun,
    components_earlier_run_hidable: earlierRunHidable,
    components_group_check: groupCheck,
    components_radio_groups: radioGroups,
    components_update_page: updatePage,
    components_submit_unchanged: submitUnchanged,
    components_hostile_texts: hostileTexts,
    components_cancel_confirmed: cancelConfirmed,
    components_keyboard_menus: keyboardMenus,
};
