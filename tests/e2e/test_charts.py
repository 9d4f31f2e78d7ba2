"""The charts' page functions, called as the client calls them (every argument
a string, the series one JSON text), on the real main page with the vendored
chart library: each chart's series, labels and scales read back from its
chart object, the words of a chart with no data, labels that hold markup
drawn as text, and one chart per canvas however often a screen redraws."""
import json

import pytest
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By

from conftest import save_screenshot, show_bare_main_page, start_program, wait_for

NO_DATA = "داده ای برای نمایش در نمودار وجود ندارد."
# Numbers, dates and shares keep their own direction inside a right-to-left line.
LTR = "\u2066%s\u2069"


@pytest.fixture(scope="module")
def main_page():
    """The main page with the tab's popup open: a chart is drawn in what the
    user sees, at the window's width."""
    driver = start_program()
    show_bare_main_page(driver)
    call(driver, "OpenPopUpM", ".FirstTab-popup")
    wait_for(driver, lambda d: js(d, "document.querySelector('.FirstTab-popup').classList"
                                     ".contains('modal-in')"), message="the tab did not open")
    yield driver
    driver.quit()


def call(driver, name, *args):
    return driver.execute_script(
        "var r = window[arguments[0]].apply(null, arguments[1]); return r === undefined ? null : 0;",
        name, list(args))


def js(driver, expression, *args):
    return driver.execute_script("return " + expression, *args)


def holder(driver, canvas_id):
    """A chart's holder as the C++ side writes it (web/Chart.h), alone in the
    tab's content."""
    driver.execute_script(
        "document.getElementById('FirstTab-pagecontent').innerHTML = '<div class=\"kv-chart\">"
        "<canvas id=\"' + arguments[0] + '\" role=\"img\"></canvas></div>';", canvas_id)


def chart_of(driver, canvas_id):
    """What the chart on the canvas draws: type, labels, each dataset's label
    and values, the scales' settings and the tick labels they show."""
    return js(driver, """(function (id) {
        var c = KelvoChart.of(id);
        if (!c) return null;
        var scales = {};
        Object.keys(c.scales).forEach(function (k) {
          var s = c.scales[k];
          scales[k] = { reverse: !!s.options.reverse, position: s.options.position, min: s.min,
            max: s.max, ticks: s.ticks.map(function (t) { return t.label; }) };
        });
        return { type: c.config.type, labels: (c.data.labels || []).slice(),
          indexAxis: c.options.indexAxis || 'x',
          datasets: c.data.datasets.map(function (d) {
            return { label: d.label, data: JSON.parse(JSON.stringify(d.data)),
              dashed: !!(d.borderDash && d.borderDash.length) }; }),
          scales: scales, legend: c.options.plugins.legend.display !== false };
    })(arguments[0])""", canvas_id)


def tooltip(driver, canvas_id, dataset, index):
    """The tooltip's title and lines for one point, from the chart's own callbacks."""
    return js(driver, """(function (id, ds, i) {
        var c = KelvoChart.of(id);
        var meta = c.getDatasetMeta(ds).data[i];
        c.tooltip.setActiveElements([{ datasetIndex: ds, index: i }], { x: meta.x, y: meta.y });
        c.update();
        var shown = { title: c.tooltip.title, body: c.tooltip.body.map(function (b) {
          return b.lines.join(' '); }) };
        c.tooltip.setActiveElements([], { x: 0, y: 0 });
        c.update();
        return shown;
    })(arguments[0], arguments[1], arguments[2])""", canvas_id, dataset, index)


def words(driver, canvas_id):
    return js(driver, """(function (id) {
        var h = document.getElementById(id).closest('.kv-chart');
        var p = h.querySelector('.kv-chart-words');
        return { empty: h.classList.contains('kv-chart-empty'), text: p ? p.textContent : null,
          canvasShown: getComputedStyle(document.getElementById(id)).display !== 'none' };
    })(arguments[0])""", canvas_id)


def named(ticks):
    """The tick labels that say something."""
    return {t for t in ticks if t}


def charts_alive(driver):
    return js(driver, "Object.keys(Chart.instances).length")


def test_fee_chart_names_each_fee_and_groups_amounts_right_to_left(main_page):
    holder(main_page, "chartjs-1")
    # A name that holds markup and the lists' separator, one written in Persian digits.
    call(main_page, "chart", "chartjs-1", "48000000|1250000", "30000000|0",
         json.dumps(["1. <img src=x onerror=alert(1)>", "2. اردو|۱۴۰۵"]))
    c = chart_of(main_page, "chartjs-1")
    assert c["type"] == "bar"
    assert c["labels"] == ["1. <img src=x onerror=alert(1)>", "2. اردو|۱۴۰۵"]
    assert [d["label"] for d in c["datasets"]] == ["هزینه", "پرداختی"]
    assert c["datasets"][0]["data"] == [48000000, 1250000]
    assert c["datasets"][1]["data"] == [30000000, 0]
    # The first fee at the right, the amounts' axis at the right too.
    assert c["scales"]["x"]["reverse"] and c["scales"]["y"]["position"] == "right"
    assert "50,000,000" in c["scales"]["y"]["ticks"], c["scales"]["y"]["ticks"]
    assert c["legend"]
    # The name's digits in the screens' one system, wrapped between words.
    assert any("1405" in (t if isinstance(t, str) else " ".join(t))
               for t in c["scales"]["x"]["ticks"]), c["scales"]["x"]["ticks"]
    tip = tooltip(main_page, "chartjs-1", 0, 1)
    assert tip["body"] == ["هزینه: 1,250,000 ریال"], tip
    # Labels are drawn on the canvas: nothing of them became an element.
    assert js(main_page, "document.querySelectorAll('#FirstTab-pagecontent img').length") == 0
    # The older numbered labels still read.
    call(main_page, "chart", "chartjs-1", "5|6", "1|2", "1|2")
    assert chart_of(main_page, "chartjs-1")["labels"] == ["1", "2"]
    save_screenshot(main_page, "chart_fees")


def test_a_chart_without_data_says_so_and_a_redraw_keeps_one_chart(main_page):
    holder(main_page, "chartjs-1")
    call(main_page, "chart", "chartjs-1", "5", "1", "[\"a\"]")
    before = charts_alive(main_page)
    for _ in range(3):
        call(main_page, "chart", "chartjs-1", "5", "1", "[\"a\"]")
    assert charts_alive(main_page) == before
    call(main_page, "chart", "chartjs-1", "", "", "")
    assert chart_of(main_page, "chartjs-1") is None
    assert words(main_page, "chartjs-1") == {"empty": True, "text": NO_DATA, "canvasShown": False}
    # Data again: the words go, the canvas comes back.
    call(main_page, "chart", "chartjs-1", "5", "1", "[\"a\"]")
    assert words(main_page, "chartjs-1") == {"empty": False, "text": None, "canvasShown": True}
    # A screen drawn anew over its chart: the old chart is let go.
    alive = charts_alive(main_page)
    holder(main_page, "chartjs-1")
    call(main_page, "chart", "chartjs-1", "5", "1", "[\"a\"]")
    assert charts_alive(main_page) == alive
    # Data that is no JSON draws nothing and breaks nothing.
    holder(main_page, "WorkbookChart")
    call(main_page, "WorkbookChart", "WorkbookChart", "{not json")
    assert words(main_page, "WorkbookChart")["text"] == NO_DATA


YEAR = {
    "months": ["مهر", "آبان", "آذر", "دی", "بهمن", "اسفند", "فروردین", "اردیبهشت", "خرداد",
               "تیر", "مرداد", "شهریور"],
    "levels": [],
    "courses": [
        {"name": "ریاضی <b>", "marks": [
            {"id": "1", "x": 0.2, "y": 16, "text": "16", "date": "1405/07/08"},
            {"id": "4", "x": 2.06, "y": 17, "text": "85%", "date": "1405/09/03"}],
         "average": [{"x": 0.2, "y": 15, "text": "15", "date": "1405/07/08"}]},
        {"name": "علوم", "marks": [
            {"id": "5", "x": 2.6, "y": 19, "text": "19", "date": "1405/09/21"}],
         "average": []},
    ],
}


def test_grade_year_chart_draws_each_course_with_the_class_average_where_given(main_page):
    holder(main_page, "GradeYearChart")
    call(main_page, "GradeYearChart", "GradeYearChart", json.dumps(YEAR))
    c = chart_of(main_page, "GradeYearChart")
    assert c["type"] == "line"
    assert [(d["label"], d["dashed"]) for d in c["datasets"]] == [
        ("ریاضی <b>", False), ("میانگین کلاس ریاضی <b>", True), ("علوم", False)]
    assert [p["y"] for p in c["datasets"][0]["data"]] == [16, 17]
    # The legend names the courses; the dashed average is said once, and a
    # course hidden from the legend takes its average with it.
    assert js(main_page, "KelvoChart.of('GradeYearChart').legend.legendItems"
                         ".map(function (i) { return i.text; })") == ["ریاضی <b>", "علوم"]
    assert js(main_page, "KelvoChart.of('GradeYearChart').options.plugins.subtitle.display")
    assert js(main_page, """(function () {
        var c = KelvoChart.of('GradeYearChart'), item = c.legend.legendItems[0];
        c.options.plugins.legend.onClick(null, item, c.legend);
        var hidden = [0, 1, 2].map(function (k) { return c.isDatasetVisible(k); });
        c.options.plugins.legend.onClick(null, item, c.legend);
        return hidden; })()""") == [False, False, True]
    x, y = c["scales"]["x"], c["scales"]["y"]
    # مهر at the right; only the months that have marks, each named.
    assert x["reverse"] and (x["min"], x["max"]) == (0, 3)
    assert named(x["ticks"]) == {"مهر", "آبان", "آذر"}, x["ticks"]
    assert (y["min"], y["max"], y["position"]) == (0, 20, "right")
    tip = tooltip(main_page, "GradeYearChart", 0, 1)
    assert tip["title"] == ["ریاضی <b>"] and tip["body"] == [LTR % "85%" + " · " + LTR % "1405/09/03"], tip
    save_screenshot(main_page, "chart_grade_year")

    levels = dict(YEAR, levels=["خیلی خوب", "خوب", "قابل قبول", "نیاز به آموزش"])
    call(main_page, "GradeYearChart", "GradeYearChart", json.dumps(levels))
    y = chart_of(main_page, "GradeYearChart")["scales"]["y"]
    # The best level at the top.
    assert y["reverse"] and named(y["ticks"]) == {"خیلی خوب", "خوب", "قابل قبول", "نیاز به آموزش"}, y

    call(main_page, "GradeYearChart", "GradeYearChart", json.dumps(dict(YEAR, courses=[])))
    assert words(main_page, "GradeYearChart")["text"] == NO_DATA
    call(main_page, "GradeYearChart", "GradeYearChart", json.dumps({"words": "نمودار بارگیری نشد."}))
    assert words(main_page, "GradeYearChart")["text"] == "نمودار بارگیری نشد."


def test_spread_workbook_and_survey_charts(main_page):
    holder(main_page, "GradeSpreadChart")
    call(main_page, "GradeSpreadChart", "GradeSpreadChart", json.dumps(
        {"labels": ["0–10", "10–20"], "counts": [1, 3], "average": 14.5, "averageText": "14.5"}))
    c = chart_of(main_page, "GradeSpreadChart")
    assert c["labels"] == ["0–10", "10–20"] and c["datasets"][0]["data"] == [1, 3]
    assert js(main_page, "KelvoChart.of('GradeSpreadChart').options.plugins.title.text") == \
        "میانگین کلاس: 14.5"
    assert all("." not in t for t in c["scales"]["y"]["ticks"]), c["scales"]["y"]["ticks"]
    call(main_page, "GradeSpreadChart", "GradeSpreadChart", json.dumps({"labels": [], "counts": []}))
    assert words(main_page, "GradeSpreadChart")["empty"]

    holder(main_page, "WorkbookChart")
    call(main_page, "WorkbookChart", "WorkbookChart", json.dumps(
        {"labels": ["مهر", "آبان <i>", "آذر"], "values": [18.25, None, 17.5],
         "texts": ["18.25", "x", "17.5"], "levels": []}))
    c = chart_of(main_page, "WorkbookChart")
    assert c["labels"] == ["مهر", "آبان <i>", "آذر"]
    assert c["datasets"][0]["data"] == [18.25, None, 17.5]
    assert c["scales"]["x"]["reverse"] and c["scales"]["y"]["max"] == 20
    assert tooltip(main_page, "WorkbookChart", 0, 2)["body"] == ["معدل: 17.5"]
    call(main_page, "WorkbookChart", "WorkbookChart", json.dumps(
        {"labels": ["مهر"], "values": [None], "texts": [""], "levels": []}))
    assert words(main_page, "WorkbookChart")["text"] == NO_DATA

    holder(main_page, "SurveyChart-11")
    call(main_page, "SurveyResultChart", "SurveyChart-11", json.dumps(
        {"labels": ["عالی", "<script>x</script>"], "counts": [1, 1234], "percents": [0.1, 99.9]}))
    c = chart_of(main_page, "SurveyChart-11")
    assert c["indexAxis"] == "y" and c["labels"] == ["عالی", "<script>x</script>"]
    assert c["datasets"][0]["data"] == [1, 1234]
    # The bars grow from the right, the options named at the right.
    assert c["scales"]["x"]["reverse"] and c["scales"]["y"]["position"] == "right"
    assert tooltip(main_page, "SurveyChart-11", 0, 1)["body"] == [
        "پاسخ: " + LTR % "1,234" + "، " + LTR % "99.9%"]
    assert js(main_page, "document.querySelectorAll('#FirstTab-pagecontent script').length") == 0
    save_screenshot(main_page, "chart_survey")


def test_a_tapped_point_shows_its_grade_or_opens_its_month(main_page):
    # The archive as the client draws it: the picker, the chart, the month's list.
    markup = ("<input id='demo-picker-describe' readonly>"
              "<div class='kv-chart'><canvas id='GradeYearChart'></canvas></div>"
              "<div id='Karname'><div id='GrdItem-5'>19</div></div>")
    call(main_page, "JsRunPicker", markup, "FirstTab-pagecontent", "همه دروس\nریاضی", "آذر ماه",
         "همه دروس")
    call(main_page, "GradeYearChart", "GradeYearChart", json.dumps(YEAR))
    # A real tap on the point of the grade in the month shown.
    point = js(main_page, """(function () {
        var c = KelvoChart.of('GradeYearChart'), p = c.getDatasetMeta(2).data[0];
        var r = c.canvas.getBoundingClientRect();
        return { x: p.x - r.width / 2, y: p.y - r.height / 2 }; })()""")
    canvas = main_page.find_element(By.ID, "GradeYearChart")
    ActionChains(main_page).move_to_element_with_offset(
        canvas, int(point["x"]), int(point["y"])).click().perform()
    wait_for(main_page, lambda d: js(d, "document.getElementById('GrdItem-5').classList"
                                        ".contains('kv-grade-picked')"),
             message="the tapped grade's row was not shown")
    # A grade of another month: that month of all courses is asked for,
    # and its row is shown once the list has come.
    call(main_page, "GradeChartPoint", "1", "07")
    assert js(main_page, "kelvoSentCommands()")[-1] == 'PickerValue("07 همه دروس")'
    assert js(main_page, "document.getElementById('demo-picker-describe').value") == \
        "مهر ماه - همه دروس"
    call(main_page, "JsRunSimple", "<div id='GrdItem-1'>16</div>", "Karname")
    wait_for(main_page, lambda d: js(d, "document.getElementById('GrdItem-1').classList"
                                        ".contains('kv-grade-picked')"),
             message="the row of the other month was not shown")
