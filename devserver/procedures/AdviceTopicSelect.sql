-- The advice topics, in the order the school defined them. The request names
-- no school; the demo's topics are school 1's.
SELECT AdvcTpcId, AdvcTpcTitle FROM AdviceTopics ORDER BY AdvcTpcId;
